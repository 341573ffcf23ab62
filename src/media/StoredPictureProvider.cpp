#include "media/StoredPictureProvider.h"

#include "media/PictureResponse.h"
#include "media/StoredPictures.h"
#include "store/StoredPictureAddress.h"
#include "store/StoredPictureReader.h"

#include <QUrlQuery>

namespace {

DecodedPicture decodeStored(const QString &storePath, const QString &id, const QSize &requestedSize)
{
    const std::optional<StoredPictureAddress> address = StoredPictureAddress::parse(id);
    if (!address)
        return {{}, QStringLiteral("No stored picture is called %1").arg(id)};
    const Result<QByteArray> data = storedPictureReader::read(storePath, *address);
    if (!data.ok())
        return {{}, data.failure().message};
    DecodedPicture decoded = decodeCovering(data.value(), requestedSize);
    if (decoded.image.isNull())
        return decoded;

    // Framed as the address asks (StoredPictures::framedAddress), into exactly the requested size.
    const QUrlQuery query(id.mid(id.indexOf(QLatin1Char('?')) + 1));
    if (query.hasQueryItem(QStringLiteral("fit")) && !requestedSize.isEmpty()) {
        const auto fit = query.queryItemValue(QStringLiteral("fit")) == QLatin1String("fill") ? StoredPictures::Fill
                                                                                              : StoredPictures::Stretch;
        const qreal radius = query.queryItemValue(QStringLiteral("radius")).toDouble();
        const auto corners = query.queryItemValue(QStringLiteral("corners")) == QLatin1String("top")
            ? StoredPictures::TopCorners
            : StoredPictures::AllCorners;
        return {StoredPictures::frame(decoded.image, requestedSize, qMax(0.0, radius), fit, corners), {}};
    }
    return decoded;
}

} // namespace

StoredPictureProvider::StoredPictureProvider(QString storePath) : m_storePath(std::move(storePath))
{
    // Two decoders keep a scrolling list fed without taking every core from the GUI thread.
    m_workers.setMaxThreadCount(2);
}

QQuickImageResponse *StoredPictureProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    return pictureResponse(
        m_workers, [storePath = m_storePath, id, requestedSize] { return decodeStored(storePath, id, requestedSize); });
}
