/*
 * Makes test images in memory: some are painted, encoded and varied in grain or pixel order,
 * others are files put together or patched byte by byte. The painting functions return a QImage
 * that the encoders turn into bytes, and the patching functions take such JPEG bytes and return a
 * changed copy. The hand-made PNG and ISO files share the big-endian helper, since both formats
 * store their lengths that way. No state is kept between calls and the random seed is fixed, so
 * tests can compare results from one run to the next.
 */
#include "support/TestPictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtEndian>

namespace testpictures {

namespace {

QByteArray encoded(const QImage &image, const char *format, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return data;
}

// CRC-32 as PNG chunks carry it (ISO 3309, reflected, polynomial 0xEDB88320).
quint32 crc32(const QByteArray &bytes)
{
    // Starts with all bits set and is inverted at the end, as the PNG checksum requires; readers
    // would reject the chunk otherwise.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // The subtraction makes a mask from the lowest bit: 1 gives all ones, so the polynomial is
        // applied, and 0 gives zero, so the value is just shifted.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char *type, const QByteArray &content)
{
    // The checksum covers type and content, but the length counts the content alone: IHDR's 13
    // bytes are written as 00 00 00 0D, and IEND has length 0.
    const QByteArray typed = QByteArray(type) + content;
    return bigEndian32(quint32(content.size())) + typed + bigEndian32(crc32(typed));
}

// The three exceptions lie in the same range but carry no picture size, so withDeclaredJpegSize
// would overwrite other data if they matched.
bool isFrameHeader(quint8 marker)
{
    // SOF0..SOF15, less DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

QImage quadrants(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // The right and bottom parts take what the halves leave, so odd sizes are fully covered: a
    // width of 5 splits into 2 and 3.
    const int halfWidth = size.width() / 2;
    const int halfHeight = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, halfWidth, halfHeight, kTopLeft);
    painter.fillRect(halfWidth, 0, size.width() - halfWidth, halfHeight, kTopRight);
    painter.fillRect(0, halfHeight, halfWidth, size.height() - halfHeight, kBottomLeft);
    painter.fillRect(halfWidth, halfHeight, size.width() - halfWidth, size.height() - halfHeight, kBottomRight);
    return image;
}

QImage scene(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h * 0.6);
    sky.setColorAt(0, QColor(40, 90, 180));
    sky.setColorAt(1, QColor(250, 190, 140));
    painter.fillRect(image.rect(), sky);

    QRadialGradient sun(w * 0.7, h * 0.3, h * 0.15);
    sun.setColorAt(0, QColor(255, 250, 220));
    // Alpha 0 at the rim lets the sun fade into the sky without an edge.
    sun.setColorAt(1, QColor(255, 200, 120, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(w * 0.7, h * 0.3), h * 0.15, h * 0.15);

    QPainterPath hills;
    hills.moveTo(0, h * 0.65);
    hills.cubicTo(w * 0.25, h * 0.45, w * 0.5, h * 0.8, w, h * 0.55);
    hills.lineTo(w, h);
    hills.lineTo(0, h);
    painter.setBrush(QColor(60, 120, 50));
    painter.drawPath(hills);

    // Grass: many thin strokes, the fine detail a camera records.
    for (int i = 0; i < 600; ++i) {
        // Multiplying by a prime modulo 1000 scatters the strokes without a random generator. For
        // i = 1 the remainders are 919 and 729, so the stroke starts at 0.919 w and about 0.919 h.
        const qreal x = w * ((i * 7919) % 1000) / 1000.0;
        const qreal y = h * (0.7 + 0.3 * ((i * 104729) % 1000) / 1000.0);
        painter.setPen(QPen(QColor(40 + i % 60, 100 + i % 90, 30), qMax(1.0, w / 1500)));
        painter.drawLine(QPointF(x, y), QPointF(x + w * 0.004, y - h * 0.03));
    }
    return image;
}

QImage withGrain(const QImage &image, int amplitude)
{
    QImage grainy = image.convertToFormat(QImage::Format_RGB32);
    QRandomGenerator random(4711);
    const auto grain = [&](int channel) {
        // bounded() leaves out its upper limit, so amplitude 8 draws 0 to 16 and shifts by -8 to
        // 8. The clamp keeps 250 + 8 at 255 instead of spilling into the next channel.
        return qBound(0, channel + int(random.bounded(2 * amplitude + 1)) - amplitude, 255);
    };
    for (int y = 0; y < grainy.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(grainy.scanLine(y));
        for (int x = 0; x < grainy.width(); ++x)
            line[x] = qRgb(grain(qRed(line[x])), grain(qGreen(line[x])), grain(qBlue(line[x])));
    }
    return grainy;
}

QByteArray jpeg(const QImage &image, int quality)
{
    return encoded(image, "JPEG", quality);
}

QByteArray png(const QImage &image)
{
    // A quality of -1 asks Qt for the format's default.
    return encoded(image, "PNG", -1);
}

QImage storedForOrientation(const QImage &upright, int orientation)
{
    const int w = upright.width();
    const int h = upright.height();
    // Orientations 5 to 8 include a quarter turn, so x and y change places and the stored image
    // must be h by w, or setPixel would fall outside it.
    const bool swapped = orientation >= 5;
    QImage stored(swapped ? QSize(h, w) : QSize(w, h), upright.format());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            QPoint at;
            switch (orientation) {
            case 2:
                at = {w - 1 - x, y};
                break;
            case 3:
                at = {w - 1 - x, h - 1 - y};
                break;
            case 4:
                at = {x, h - 1 - y};
                break;
            case 5:
                at = {y, x};
                break;
            case 6:
                // With a 4 by 3 upright picture the stored one is 3 by 4, and the upright top left
                // pixel (0, 0) lands at (0, 3), the bottom left.
                at = {y, w - 1 - x};
                break;
            case 7:
                at = {h - 1 - y, w - 1 - x};
                break;
            case 8:
                at = {h - 1 - y, x};
                break;
            default:
                at = {x, y};
                break;
            }
            stored.setPixel(at, upright.pixel(x, y));
        }
    }
    return stored;
}

QByteArray withOrientation(const QByteArray &jpegData, int orientation, QDataStream::ByteOrder byteOrder)
{
    QByteArray tiff;
    QDataStream out(&tiff, QIODevice::WriteOnly);
    out.setByteOrder(byteOrder);
    // The two letters tell a reader the byte order of all the numbers after them, so they must
    // agree with setByteOrder.
    out.writeRawData(byteOrder == QDataStream::BigEndian ? "MM" : "II", 2);
    out << quint16(42) << quint32(8);                   // first directory right after the header
    out << quint16(1);                                  // one entry:
    out << quint16(0x0112) << quint16(3) << quint32(1); // Orientation, SHORT, one value,
    out << quint16(orientation) << quint16(0);          // held in the entry itself
    out << quint32(0);                                  // no further directory

    // The explicit length of 6 keeps both zero bytes, which a plain C string would lose.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment length counts its own two bytes but not the marker: 6 + 26 bytes of payload
    // give 34, written big-endian whatever the order inside the TIFF part.
    const int length = int(payload.size()) + 2;
    QByteArray segment;
    segment.append(char(0xFF)).append(char(0xE1));
    segment.append(char(length >> 8)).append(char(length & 0xFF));
    segment.append(payload);
    return jpegData.left(2) + segment + jpegData.mid(2);
}

QByteArray withDeclaredJpegSize(const QByteArray &jpegData, QSize size)
{
    QByteArray data = jpegData;
    // Starts after the two-byte start marker and goes from segment to segment. If a segment does
    // not begin with 0xFF, or the data ends before a frame header is found, the result is empty.
    qsizetype at = 2;
    while (at + 9 < data.size() && quint8(data[at]) == 0xFF) {
        const quint8 marker = quint8(data[at + 1]);
        const int length = (quint8(data[at + 2]) << 8) | quint8(data[at + 3]);
        if (isFrameHeader(marker)) {
            // length (2), precision (1), height (2), width (2)
            data[at + 5] = char(size.height() >> 8);
            data[at + 6] = char(size.height() & 0xFF);
            data[at + 7] = char(size.width() >> 8);
            data[at + 8] = char(size.width() & 0xFF);
            return data;
        }
        // The length leaves out the two marker bytes: a segment at 2 with length 16 puts the next
        // one at 20.
        at += 2 + length;
    }
    return {};
}

QByteArray pngDeclaring(QSize size)
{
    // Width and height take 8 bytes and the five single-byte fields below bring the header to the
    // 13 that IHDR must have.
    QByteArray header = bigEndian32(quint32(size.width())) + bigEndian32(quint32(size.height()));
    header.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0)); // 8-bit RGBA
    const QByteArray pixels = qCompress(QByteArray(64, '\0')).mid(4); // a zlib stream, less Qt's length
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", pixels) + chunk("IEND", {});
}

QByteArray progressiveJpeg(const QImage &image, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // QImageWriter is used because QImage::save has no setting for progressive output.
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(true);
    writer.setOptimizedWrite(true);
    return writer.write(image) ? data : QByteArray();
}

QByteArray isoMediaFile(const QByteArray &majorBrand, const QList<QByteArray> &compatibleBrands)
{
    QByteArray box = "ftyp" + majorBrand + QByteArray(4, '\0'); // minor version 0
    for (const QByteArray &brand : compatibleBrands)
        box += brand;
    // Each box length includes its own four bytes: a major brand and two compatible ones make 20
    // bytes of box, written as 24. The second box is 4 + 4 + 1992 = 2000, so its length matches
    // the filler.
    return bigEndian32(quint32(4 + box.size())) + box + bigEndian32(2000) + "meta" + QByteArray(1992, '\x01');
}

} // namespace testpictures
