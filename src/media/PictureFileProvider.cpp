#include "media/PictureFileProvider.h"

#include "media/PhotoLibrary.h"

#include <QFile>
#include <QFileInfo>

namespace {
// The path travels as base64url, so that no character of a file name is read as part of
// the address.
constexpr auto kEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
} // namespace

QUrl PictureFileProvider::address(const QString &path)
{
    return QUrl(QStringLiteral("image://picturefile/") + QString::fromLatin1(path.toUtf8().toBase64(kEncoding)));
}

PictureProvider::Source PictureFileProvider::source(const QString &id) const
{
    Source source;
    source.open = [id]() -> Result<std::unique_ptr<QIODevice>> {
        const auto path = QString::fromUtf8(QByteArray::fromBase64(id.toLatin1(), kEncoding));
        const QFileInfo info(path);
        auto file = std::make_unique<QFile>(path);
        if (!info.isFile() || !PhotoLibrary::isPictureName(info.fileName()) || !file->open(QIODevice::ReadOnly))
            return Failure{QStringLiteral("%1 is no picture file that can be read").arg(path)};
        return std::unique_ptr<QIODevice>(std::move(file));
    };
    source.quietFailures = true;
    return source;
}
