/*
 * Decodes a picture on a pool thread and delivers it to a response that may be destroyed
 * meanwhile. pictureResponse() gives the response and the queued task shared ownership of one
 * Handover. The task checks its pointer under the mutex, decodes unlocked, then checks again and
 * finishes the response under the lock. decodeCovering() first turns the requested size into a
 * limit for the longer side.
 */
#include "media/PictureResponse.h"

#include "media/PictureOps.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QThreadPool>
#include <cmath>
#include <memory>

namespace {

// The longer side to decode to so that the picture covers `size` whichever way it is turned.
qreal coveringLongSide(QIODevice *device, const QSize &size)
{
    if (size.isEmpty())
        return 0;
    const qint64 start = device->pos();
    const QSize stored = QImageReader(device).size();
    // Reading the size may move the device, and the decoding that follows must start from the same
    // place.
    device->seek(start);
    if (stored.isEmpty())
        return qMax(size.width(), size.height());
    const qreal longSide = qMax(stored.width(), stored.height());
    const qreal shortSide = qMin(stored.width(), stored.height());
    // For 200x200 and a stored 4000x3000 this gives 267 (266.67 rounded up), which leaves a
    // shorter side of about 200, so the square is covered.
    return std::ceil(qMax(size.width(), size.height()) * longSide / shortSide);
}

class Response;

// What the worker and the response share: the worker hands its result over only to a live one.
struct Handover
{
    // Recursive because finish() emits with the lock held: a slot run directly there may delete
    // the response, whose destructor locks again on the same thread.
    QRecursiveMutex mutex;
    Response *response = nullptr;
};

class Response : public QQuickImageResponse
{
public:
    explicit Response(std::shared_ptr<Handover> handover) : m_handover(std::move(handover))
    {
        m_handover->response = this;
    }
    ~Response() override
    {
        // Waits for a finish() running on another thread, so the response outlives that call.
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

DecodedPicture decodeCovering(const QByteArray &data, const QSize &size)
{
    if (data.isEmpty())
        return {{}, QStringLiteral("No picture")};
    QByteArray shared = data; // QBuffer wants a modifiable array; reading doesn't copy it
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    return decodeCovering(&buffer, size);
}

DecodedPicture decodeCovering(QIODevice *device, const QSize &size)
{
    const qreal limit = coveringLongSide(device, size);
    PictureDecoding decoded = limit > 0 ? decodeUpright(device, limit, 1.0) : decodeUpright(device);
    if (decoded.image.isNull())
        return {{}, decoded.problem.isEmpty() ? QStringLiteral("The picture can't be read") : decoded.problem};
    return {std::move(decoded.image), {}};
}

QQuickImageResponse *pictureResponse(QThreadPool &workers, std::function<DecodedPicture()> decode)
{
    auto handover = std::make_shared<Handover>();
    auto *response = new Response(handover);
    workers.start([handover, decode = std::move(decode)] {
        {
            QMutexLocker locker(&handover->mutex);
            if (!handover->response)
                return; // nobody waits for it any more
        }
        // Runs without the lock, so that destroying the response never waits for a decode.
        DecodedPicture decoded = decode();
        QMutexLocker locker(&handover->mutex);
        if (handover->response)
            handover->response->finish(std::move(decoded));
    });
    return response;
}
