#include "media/PictureOps.h"

#include "media/JpegIntegrity.h"
#include "media/UnreadablePictureFormats.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QScreen>
#include <optional>

namespace {

// A picture declaring more pixels than this (a gigabyte once decoded) is refused before any
// decoding, even a reduced one: no camera makes it, and trying would only decode filler.
constexpr qint64 kLargestPicturePixels = 250'000'000;

struct Reduction
{
    qreal limit;
    qreal scale;
};

QString text(const char *source)
{
    return QCoreApplication::translate("PictureOps", source);
}

QString damaged()
{
    return text("This picture is damaged and can't be opened.");
}

QString tooLarge(QSize size)
{
    return text("This picture is too large to open (%1 × %2 pixels).").arg(size.width()).arg(size.height());
}

qint64 pixelCount(QSize size)
{
    return qint64(size.width()) * size.height();
}

bool exceedsDecodeLimit(QSize size)
{
    constexpr qint64 bytesPerPixel = 4;
    return pixelCount(size) * bytesPerPixel > qint64(kDecodeLimitMegabytes) * 1024 * 1024;
}

PictureDecoding decodeData(const QByteArray &data, std::optional<Reduction> reduction);

PictureDecoding decode(QIODevice *device, std::optional<Reduction> reduction)
{
    // JPEG data is checked through before the decoder reads it, so a device that can't go
    // back (a pipe) is read into memory first.
    if (device->isSequential())
        return decodeData(device->readAll(), reduction);
    const JpegIntegrity integrity = jpegIntegrity(device);

    QImageReader reader(device);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kDecodeLimitMegabytes);
    if (!reader.canRead()) {
        const QString unreadable = unreadableFormatProblem(device->peek(kFormatSignatureBytes));
        return {{}, unreadable.isEmpty() ? text("This file is not a picture.") : unreadable};
    }

    // The declared size is the stored one; a picture turned by a quarter is shown with its
    // width and height swapped. A reduction asked of the reader is in stored terms too.
    const QSize stored = reader.size();
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize upright = turned ? stored.transposed() : stored;
    if (pixelCount(stored) > kLargestPicturePixels)
        return {{}, tooLarge(upright)};
    // libjpeg would decode it with a warning and the missing part grey.
    if (integrity == JpegIntegrity::Damaged)
        return {{}, damaged()};

    // Only a reader that reduces while decoding is asked to: the others would decode at
    // full size and then reduce without smoothing.
    QSize target;
    if (reduction && stored.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        target = downscaledPixelSize(QSizeF(upright), reduction->limit, reduction->scale);
        if (target.isValid())
            reader.setScaledSize(turned ? target.transposed() : target);
    }

    QImage image = reader.read();
    if (!image.isNull() && target.isValid())
        image.setDevicePixelRatio(reduction->scale);
    else if (!image.isNull() && reduction)
        image = downscaledImage(image, reduction->limit, reduction->scale);
    if (!image.isNull())
        return {image, {}};
    // Memory refused over the limit fails like damaged data does; the size tells them apart.
    if (stored.isValid() && exceedsDecodeLimit(stored))
        return {{}, tooLarge(upright)};
    return {{}, damaged()};
}

PictureDecoding decodeData(const QByteArray &data, std::optional<Reduction> reduction)
{
    QByteArray shared = data; // QBuffer wants a modifiable array; reading doesn't copy it
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer, reduction);
}

} // namespace

qreal displayScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

QSize downscaledPixelSize(QSizeF points, qreal limit, qreal scale)
{
    const qreal width = points.width();
    const qreal height = points.height();
    if (points.isEmpty() || limit <= 0 || scale <= 0 || (width <= limit && height <= limit))
        return {};
    const qreal aspect = width / height;
    const QSizeF reduced = width > height ? QSizeF(limit, limit / aspect) : QSizeF(aspect * limit, limit);
    return {qMax(1, qRound(reduced.width() * scale)), qMax(1, qRound(reduced.height() * scale))};
}

QImage downscaledImage(const QImage &image, qreal limit, qreal scale)
{
    if (image.isNull())
        return {};
    const QSizeF points = image.deviceIndependentSize();
    if (points.width() <= limit && points.height() <= limit)
        return image;
    const QSize pixels = downscaledPixelSize(points, limit, scale);
    if (!pixels.isValid())
        return {};
    QImage reduced = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    reduced.setDevicePixelRatio(scale);
    return reduced;
}

PictureDecoding decodeUpright(QIODevice *device)
{
    return decode(device, std::nullopt);
}

PictureDecoding decodeUpright(const QByteArray &data)
{
    return decodeData(data, std::nullopt);
}

PictureDecoding decodeUpright(QIODevice *device, qreal limit, qreal scale)
{
    return decode(device, Reduction{limit, scale});
}

PictureDecoding decodeUpright(const QByteArray &data, qreal limit, qreal scale)
{
    return decodeData(data, Reduction{limit, scale});
}

QImage uprightImage(const QByteArray &data)
{
    return decodeUpright(data).image;
}

QByteArray jpegData(const QImage &image, qreal quality)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(qRound(qBound(0.0, quality, 1.0) * 100));
    // Premultiplying first makes fully transparent pixels black whatever colour they held;
    // the others keep their colour.
    const QImage opaque = image.hasAlphaChannel()
        ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_RGB32)
        : image;
    if (!writer.write(opaque))
        return {};
    return data;
}
