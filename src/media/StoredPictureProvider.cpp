#include "media/StoredPictureProvider.h"

#include "common/SqliteDatabase.h"
#include "media/PictureOps.h"
#include "media/StoredPictures.h"
#include "store/EntitySchema.h"
#include "store/StoredPictureAddress.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutex>
#include <QRecursiveMutex>
#include <QUrlQuery>
#include <memory>
#include <sqlite3.h>

namespace {

Result<QByteArray> readStoredPicture(const QString &storePath, const StoredPictureAddress &address)
{
    SqliteDatabase db([](int, const QString &detail) { return detail; });
    if (Result<> opened = db.open(storePath, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, 1000); !opened.ok())
        return opened.failure();
    Result<SqliteStatement> query = db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE owner = ?")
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

// The longer side to decode to so that the picture covers `size` whichever way it is turned.
qreal coveringLongSide(const QByteArray &data, const QSize &size)
{
    if (size.isEmpty())
        return 0;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QSize stored = QImageReader(&buffer).size();
    if (stored.isEmpty())
        return qMax(size.width(), size.height());
    const qreal longSide = qMax(stored.width(), stored.height());
    const qreal shortSide = qMin(stored.width(), stored.height());
    return std::ceil(qMax(size.width(), size.height()) * longSide / shortSide);
}

struct Decoded
{
    QImage image;
    QString error;
};

Decoded decodeStored(const QString &storePath, const QString &id, const QSize &requestedSize)
{
    const std::optional<StoredPictureAddress> address = StoredPictureAddress::parse(id);
    if (!address)
        return {{}, QStringLiteral("No stored picture is called %1").arg(id)};
    const Result<QByteArray> data = readStoredPicture(storePath, *address);
    if (!data.ok())
        return {{}, data.failure().message};
    if (data->isEmpty())
        return {{}, QStringLiteral("No picture")};
    const qreal limit = coveringLongSide(data.value(), requestedSize);
    PictureDecoding decoded = limit > 0 ? decodeUpright(data.value(), limit, 1.0) : decodeUpright(data.value());
    if (decoded.image.isNull())
        return {{}, decoded.problem.isEmpty() ? QStringLiteral("The picture can't be read") : decoded.problem};

    // Framed as the address asks (StoredPictures::framedAddress), into exactly the requested size.
    const QUrlQuery query(id.mid(id.indexOf(QLatin1Char('?')) + 1));
    if (query.hasQueryItem(QStringLiteral("fit")) && !requestedSize.isEmpty()) {
        const auto fit = query.queryItemValue(QStringLiteral("fit")) == QLatin1String("fill") ? StoredPictures::Fill
                                                                                               : StoredPictures::Stretch;
        const qreal radius = query.queryItemValue(QStringLiteral("radius")).toDouble();
        return {StoredPictures::frame(decoded.image, requestedSize, qMax(0.0, radius), fit), {}};
    }
    return {std::move(decoded.image), {}};
}

class StoredPictureResponse;

// What the worker and the response share: the engine may delete a response (a row scrolled
// away) while its worker still runs, so the worker hands its result over only to a live one.
struct Handover
{
    QRecursiveMutex mutex;
    StoredPictureResponse *response = nullptr;
};

class StoredPictureResponse : public QQuickImageResponse
{
public:
    explicit StoredPictureResponse(std::shared_ptr<Handover> handover) : m_handover(std::move(handover))
    {
        m_handover->response = this;
    }
    ~StoredPictureResponse() override
    {
        QMutexLocker locker(&m_handover->mutex);
        m_handover->response = nullptr;
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_decoded.image);
    }
    QString errorString() const override { return m_decoded.error; }

    void finish(Decoded decoded)
    {
        m_decoded = std::move(decoded);
        emit finished();
    }

private:
    std::shared_ptr<Handover> m_handover;
    Decoded m_decoded;
};

} // namespace

StoredPictureProvider::StoredPictureProvider(QString storePath) : m_storePath(std::move(storePath))
{
    // Two decoders keep a scrolling list fed without taking every core from the GUI thread.
    m_workers.setMaxThreadCount(2);
}

QQuickImageResponse *StoredPictureProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto handover = std::make_shared<Handover>();
    auto *response = new StoredPictureResponse(handover);
    m_workers.start([handover, storePath = m_storePath, id, requestedSize] {
        {
            QMutexLocker locker(&handover->mutex);
            if (!handover->response)
                return; // nobody waits for it any more
        }
        Decoded decoded = decodeStored(storePath, id, requestedSize);
        QMutexLocker locker(&handover->mutex);
        if (handover->response)
            handover->response->finish(std::move(decoded));
    });
    return response;
}
