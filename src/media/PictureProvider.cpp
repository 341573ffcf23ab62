#include "media/PictureProvider.h"

#include "media/PictureOps.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutexLocker>
#include <QQuickImageResponse>
#include <QRecursiveMutex>
#include <cmath>
#include <memory>

namespace {

// A picture decoded for a response, or why there is none.
struct DecodedPicture
{
    QImage image;
    QString error;
};

// The longer side to decode to so that the picture covers `size` whichever way it is turned.
qreal coveringLongSide(QIODevice *device, const QSize &size)
{
    if (size.isEmpty())
        return 0;
    const qint64 start = device->pos();
    const QSize stored = QImageReader(device).size();
    device->seek(start);
    if (stored.isEmpty())
        return qMax(size.width(), size.height());
    const qreal longSide = qMax(stored.width(), stored.height());
    const qreal shortSide = qMin(stored.width(), stored.height());
    return std::ceil(qMax(size.width(), size.height()) * longSide / shortSide);
}

// The upright picture of the file `device` reads, reduced in the decoder only as far as it
// still covers `size` (not reduced when `size` is empty).
DecodedPicture decodeCovering(QIODevice *device, const QSize &size)
{
    const qreal limit = coveringLongSide(device, size);
    PictureDecoding decoded = limit > 0 ? decodeUpright(device, limit, 1.0) : decodeUpright(device);
    if (decoded.image.isNull())
        return {{}, decoded.problem.isEmpty() ? QStringLiteral("The picture can't be read") : decoded.problem};
    return {std::move(decoded.image), {}};
}

class Response;

// What the worker and the response share: the worker hands its result over only to a live one.
struct Handover
{
    QRecursiveMutex mutex;
    Response *response = nullptr;
};

// The engine may drop a response (a row scrolled away) while its worker waits or runs: a
// worker that has not started yet then does nothing, and a result nobody waits for any
// more is thrown away.
class Response : public QQuickImageResponse
{
public:
    explicit Response(std::shared_ptr<Handover> handover) : m_handover(std::move(handover))
    {
        m_handover->response = this;
    }
    ~Response() override
    {
        QMutexLocker locker(&m_handover->mutex);
        m_handover->response = nullptr;
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_decoded.image);
    }
    QString errorString() const override { return m_decoded.error; }

    void finish(DecodedPicture decoded)
    {
        m_decoded = std::move(decoded);
        emit finished();
    }

private:
    std::shared_ptr<Handover> m_handover;
    DecodedPicture m_decoded;
};

} // namespace

PictureProvider::PictureProvider()
{
    // Two decoders keep a scrolling list fed without taking every core from the GUI thread.
    m_workers.setMaxThreadCount(2);
}

Result<std::unique_ptr<QIODevice>> PictureProvider::bytes(QByteArray data)
{
    if (data.isEmpty())
        return Failure{QStringLiteral("No picture")};
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(std::move(data));
    buffer->open(QIODevice::ReadOnly);
    return std::unique_ptr<QIODevice>(std::move(buffer));
}

QQuickImageResponse *PictureProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto handover = std::make_shared<Handover>();
    auto *response = new Response(handover);
    m_workers.start([handover, source = source(id), requestedSize] {
        {
            QMutexLocker locker(&handover->mutex);
            if (!handover->response)
                return; // nobody waits for it any more
        }
        Result<std::unique_ptr<QIODevice>> file = source.open();
        DecodedPicture decoded =
            file.ok() ? decodeCovering(file.value().get(), requestedSize) : DecodedPicture{{}, file.error()};
        if (!decoded.image.isNull() && source.shape && !requestedSize.isEmpty())
            decoded.image = source.shape(decoded.image, requestedSize);
        if (source.quietFailures)
            decoded.error.clear();
        QMutexLocker locker(&handover->mutex);
        if (handover->response)
            handover->response->finish(std::move(decoded));
    });
    return response;
}
