#include "media/StoredPictureProvider.h"

#include "common/SqliteDatabase.h"
#include "media/PictureResponse.h"
#include "media/StoredPictures.h"
#include "store/EntitySchema.h"
#include "store/StoredPictureAddress.h"

#include <QUrlQuery>
#include <sqlite3.h>

namespace {

Result<QByteArray> readStoredPicture(const QString &storePath, const StoredPictureAddress &address)
{
    SqliteDatabase db([](int, const QString &detail) { return detail; });
    if (Result<> opened = db.open(storePath, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, 1000); !opened.ok())
        return opened.failure();
    Result<SqliteStatement> query =
        db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE owner = ?")
                       .arg(address.thumbnail ? QStringLiteral("thumbnail") : QStringLiteral("large"),
                            QLatin1String(address.schema->pictureTable)));
    if (!query.ok())
        return query.failure();
    query->bind(1, address.row);
    const Result<bool> found = query->step();
    if (!found.ok())
        return found.failure();
    return found.value() ? query->bytes(0) : QByteArray();
}

DecodedPicture decodeStored(const QString &storePath, const QString &id, const QSize &requestedSize)
{
    const std::optional<StoredPictureAddress> address = StoredPictureAddress::parse(id);
    if (!address)
        return {{}, QStringLiteral("No stored picture is called %1").arg(id)};
    const Result<QByteArray> data = readStoredPicture(storePath, *address);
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
        return {StoredPictures::frame(decoded.image, requestedSize, qMax(0.0, radius), fit), {}};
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
