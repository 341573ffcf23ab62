#include "media/PictureFileProvider.h"

#include "media/PhotoLibrary.h"
#include "media/PictureResponse.h"

#include <QFile>
#include <QFileInfo>

namespace {
// The path travels as base64url, so that no character of a file name is read as part of
// the address.
constexpr auto kEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
} // namespace

PictureFileProvider::PictureFileProvider()
{
    // Two decoders keep a scrolling grid fed without taking every core from the GUI thread.
    m_workers.setMaxThreadCount(2);
}

QUrl PictureFileProvider::address(const QString &path)
{
    return QUrl(QStringLiteral("image://picturefile/") + QString::fromLatin1(path.toUtf8().toBase64(kEncoding)));
}

QQuickImageResponse *PictureFileProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    return pictureResponse(m_workers, [id, requestedSize]() -> DecodedPicture {
        const auto path = QString::fromUtf8(QByteArray::fromBase64(id.toLatin1(), kEncoding));
        const QFileInfo info(path);
        QFile file(path);
        if (!info.isFile() || !PhotoLibrary::isPictureName(info.fileName()) || !file.open(QIODevice::ReadOnly))
            return {};
        return {decodeCovering(&file, requestedSize).image, {}};
    });
}
