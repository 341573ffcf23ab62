// The picture operations: reducing by the size rules, upright decoding of all eight
// orientations, reduction inside the decoder, bad input (damaged JPEG data, formats without
// a decoder), the further format plugins, and JPEG encoding.
#include "media/PictureOps.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <cstring>

using namespace testpictures;
using namespace Qt::StringLiterals;

namespace {

// Mean and largest difference of any colour channel between two pictures of one size.
struct Difference
{
    double mean = 0;
    int largest = 0;
};

// Both pictures must have the same size: the loops run over the bounds of `a` and read `b` at the
// same points. Converting to RGB32 first puts both in one pixel layout and leaves alpha out of the
// comparison.
Difference difference(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    Difference result;
    // A pixel adds up to 3 x 255 = 765, so a 32-bit sum could overflow from about 2.8 million
    // pixels on.
    qint64 sum = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            for (const int channel : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                sum += std::abs(channel);
                result.largest = qMax(result.largest, std::abs(channel));
            }
        }
    }
    // The mean is per channel, not per pixel: one channel off by 6 in a picture of two pixels
    // gives 6 / (3 x 2) = 1.
    result.mean = double(sum) / (3.0 * left.width() * left.height());
    return result;
}

// Each channel is judged alone and the tolerance is inclusive: an expected 220 accepts 196 to 244
// by default. The slack is for lossy encoding and smoothing. Alpha isn't looked at.
bool closeTo(const QColor &actual, const QColor &expected, int tolerance = 24)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Whether `image` shows the four quadrants upright (sampled in the middle of each).
QString quadrantProblem(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    // The middles lie as far as possible from the borders between quadrants, where JPEG blocks and
    // smoothing mix the colours. At 240 x 160 the points are (60, 40), (180, 40), (60, 120) and
    // (180, 120); at 50 x 25 whole-number division still gives (12, 6) to (37, 18).
    const struct
    {
        QPoint at;
        QColor expected;
        const char *name;
    } samples[] = {{{w / 4, h / 4}, kTopLeft, "top left"},
                   {{3 * w / 4, h / 4}, kTopRight, "top right"},
                   {{w / 4, 3 * h / 4}, kBottomLeft, "bottom left"},
                   {{3 * w / 4, 3 * h / 4}, kBottomRight, "bottom right"}};
    for (const auto &sample : samples) {
        const QColor actual = image.pixelColor(sample.at);
        if (!closeTo(actual, sample.expected))
            return QStringLiteral("%1 is %2, expected %3")
                .arg(QLatin1String(sample.name), actual.name(), sample.expected.name());
    }
    // An empty string means every quadrant matched. Otherwise the text names only the first
    // quadrant that failed, in the order of the samples.
    return {};
}

// A 16 x 8 grey JPEG made by hand, its two blocks in two restart intervals: each block is a
// DC difference of 0 and an end of block, one-bit codes from one-symbol Huffman tables.
QByteArray jpegWithRestartMarkers()
{
    // The two length bytes, high byte first, count themselves and the payload but not the marker:
    // the 9-byte frame below gets length 11, written 00 0B.
    const auto segment = [](quint8 marker, const QByteArray &payload) {
        const int length = int(payload.size()) + 2;
        return QByteArray("\xFF") + char(marker) + char(length >> 8) + char(length & 0xFF) + payload;
    };
    // A Huffman table segment holds 16 counts, one for each code length from 1 to 16, and then the
    // symbols. A single code of length 1 is the bit 0, so a whole block takes two bits: 0 for the
    // DC difference and 0 for the end of block.
    QByteArray oneSymbolTable(16, '\0');
    oneSymbolTable[0] = 1;       // one code of length 1 ...
    oneSymbolTable.append('\0'); // ... for the symbol 0 (DC: difference 0; AC: end of block)
    // The explicit lengths here and below are needed because the data holds zero bytes; without
    // them QByteArray would stop at the first one.
    const QByteArray frame("\x08\x00\x08\x00\x10\x01\x01\x11\x00", 9); // 8 bits, 8 x 16, one component
    const QByteArray scan("\x01\x01\x00\x00\x3F\x00", 6);
    // The bits 00 and six ones make 0011 1111, which is 3F. Entropy-coded data is padded to a
    // whole byte before any marker.
    const QByteArray block("\x3F", 1); // bits 00, padded with ones
    // The tables and the restart interval have to come before the scan that uses them. An interval
    // of 1 puts a restart marker between the two blocks, so the file ends in one block byte and
    // the two-byte end marker; the test that cuts three bytes off relies on this.
    return QByteArray("\xFF\xD8", 2) + segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\x01'))
        + segment(0xC0, frame) + segment(0xC4, QByteArray(1, '\x00') + oneSymbolTable)
        + segment(0xC4, QByteArray(1, '\x10') + oneSymbolTable) + segment(0xDD, QByteArray("\x00\x01", 2))
        + segment(0xDA, scan) + block + QByteArray("\xFF\xD0", 2) + block + QByteArray("\xFF\xD9", 2);
}

// `jpegData` with `bytes` put between its first two segments, where libjpeg passes over them.
QByteArray withBytesBetweenSegments(const QByteArray &jpegData, const QByteArray &bytes)
{
    // `jpegData` must start with the two-byte start marker and then a segment that has a length.
    // That length stands at bytes 4 and 5, high byte first, and counts itself, so the segment ends
    // at 4 + length: a length of 16 puts `bytes` at offset 20. The casts keep a byte of 80 or more
    // from turning negative where char is signed.
    const int firstLength = (quint8(jpegData[4]) << 8) | quint8(jpegData[5]);
    const qsizetype at = 4 + firstLength;
    return jpegData.left(at) + bytes + jpegData.mid(at);
}

// `size` is in pixels. The ratio leaves the pixels alone and only changes the size in points that
// the picture reports.
QImage filled(QSize size, qreal devicePixelRatio = 1)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// Bytes that can only be read forwards, as from a pipe.
class SequentialBuffer : public QIODevice
{
public:
    explicit SequentialBuffer(QByteArray data) : m_data(std::move(data)) {}
    bool isSequential() const override { return true; }
    // QIODevice may already have taken bytes into its own buffer; the base class counts those, and
    // without them they would be missing from the total.
    qint64 bytesAvailable() const override { return m_data.size() - m_at + QIODevice::bytesAvailable(); }

protected:
    // Hands out at most what is left and moves `m_at` past it, so `m_at` never goes beyond the end
    // of the data. Once everything has been read, the count is 0 and nothing is copied.
    qint64 readData(char *into, qint64 most) override
    {
        const qint64 count = qMin(most, m_data.size() - m_at);
        memcpy(into, m_data.constData() + m_at, size_t(count));
        m_at += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_at = 0;
};

} // namespace

// Qt Test runs each private slot as a test. Where a slot has a partner ending in _data, the
// partner runs first to fill a table, and the test then runs once per row, fetching the columns by
// name; the names and types in QFETCH must match those in addColumn.
class TestPictureOps : public QObject
{
    Q_OBJECT

private slots:
    void displayScaleIsTheMainScreens()
    {
        // Checked first because the next line follows the pointer; a failed QVERIFY leaves the
        // test.
        QVERIFY(QGuiApplication::primaryScreen());
        QCOMPARE(displayScale(), QGuiApplication::primaryScreen()->devicePixelRatio());
    }

    void downscaledImage_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qreal>("devicePixelRatio");
        QTest::addColumn<qreal>("limit");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSize>("expectedPixels"); // invalid: the very same picture back

        // The longer side is brought to limit x scale pixels and the other side follows: 200 /
        // 1000 = 0.2, so 500 becomes 100.
        QTest::newRow("wide") << QSize(1000, 500) << 1.0 << 200.0 << 1.0 << QSize(200, 100);
        QTest::newRow("tall") << QSize(500, 1000) << 1.0 << 200.0 << 1.0 << QSize(100, 200);
        QTest::newRow("square") << QSize(300, 300) << 1.0 << 200.0 << 1.0 << QSize(200, 200);
        // A default QSize is -1 x -1, which isn't valid, so it can mark the rows where nothing is
        // reduced.
        QTest::newRow("smaller both ways") << QSize(120, 80) << 1.0 << 200.0 << 1.0 << QSize();
        QTest::newRow("longer side equals the limit") << QSize(200, 100) << 1.0 << 200.0 << 1.0 << QSize();
        // The shorter side would be 100 x 200 / 201 = 99.5, which rounds back up to 100.
        QTest::newRow("one point over") << QSize(201, 100) << 1.0 << 200.0 << 1.0 << QSize(200, 100);
        // The limit is in points and the scale says how many pixels each point gets: 200 x 2 = 400
        // pixels for the longer side.
        QTest::newRow("drawn at scale 2") << QSize(1000, 500) << 1.0 << 200.0 << 2.0 << QSize(400, 200);
        QTest::newRow("drawn at scale 3") << QSize(500, 1000) << 1.0 << 50.0 << 3.0 << QSize(75, 150);
        // 333 x 0.2 = 66.6 rounds to 67. In the next row the longer side is 200 x 1.5 = 300
        // pixels, and 333 x 0.3 = 99.9 rounds to 100.
        QTest::newRow("fractional side rounds") << QSize(1000, 333) << 1.0 << 200.0 << 1.0 << QSize(200, 67);
        QTest::newRow("fractional scale") << QSize(1000, 333) << 1.0 << 200.0 << 1.5 << QSize(300, 100);
        // 1 x 200 / 10000 = 0.02 would round to 0 and leave no picture, so a side is never less
        // than one pixel.
        QTest::newRow("sliver keeps a pixel") << QSize(10000, 1) << 1.0 << 200.0 << 1.0 << QSize(200, 1);
        // Sizes are in points: a 1000 x 500 pixel picture at ratio 2 is 500 x 250 points.
        QTest::newRow("high-density source") << QSize(1000, 500) << 2.0 << 200.0 << 2.0 << QSize(400, 200);
        // 400 x 200 pixels at ratio 2 are 200 x 100 points, just at the limit, so the picture
        // comes back as it is although it has more than 200 pixels across.
        QTest::newRow("high-density source within the limit") << QSize(400, 200) << 2.0 << 200.0 << 1.0 << QSize();
    }

    void downscaledImage()
    {
        QFETCH(QSize, pixels);
        QFETCH(qreal, devicePixelRatio);
        QFETCH(qreal, limit);
        QFETCH(qreal, scale);
        QFETCH(QSize, expectedPixels);

        const QImage source = filled(pixels, devicePixelRatio);
        // The leading :: is needed: inside the class the plain name means this test slot, which
        // hides the function under test.
        const QImage reduced = ::downscaledImage(source, limit, scale);
        if (!expectedPixels.isValid()) {
            // Equal cache keys mean that both share the same pixel data. Comparing the pixels
            // would also pass for a needless copy.
            QCOMPARE(reduced.cacheKey(), source.cacheKey());
            return;
        }
        QCOMPARE(reduced.size(), expectedPixels);
        QCOMPARE(reduced.devicePixelRatio(), scale);
        const QSizeF points = reduced.deviceIndependentSize();
        // The longer side is a whole number of pixels, so it can miss the limit by half a pixel at
        // most, which is 0.5 / scale points.
        QVERIFY2(qAbs(qMax(points.width(), points.height()) - limit) <= 0.5 / scale, "the longer side is the limit");
        // The size rule used on its own has to agree with the picture made by it. It takes the
        // source size in points, not in pixels.
        QCOMPARE(downscaledPixelSize(source.deviceIndependentSize(), limit, scale), expectedPixels);
    }

    // These limits and scales would ask for a picture with no size or a negative one. The answer
    // is a null picture, not the source handed back as it is for a picture already small enough.
    void downscaledImageGivesNothingWhenNothingCanBeDrawn_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<qreal>("limit");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("null picture") << QImage() << 200.0 << 1.0;
        QTest::newRow("zero limit") << filled({300, 200}) << 0.0 << 1.0;
        QTest::newRow("negative limit") << filled({300, 200}) << -5.0 << 1.0;
        QTest::newRow("zero scale") << filled({300, 200}) << 100.0 << 0.0;
    }

    void downscaledImageGivesNothingWhenNothingCanBeDrawn()
    {
        QFETCH(QImage, image);
        QFETCH(qreal, limit);
        QFETCH(qreal, scale);
        QVERIFY(::downscaledImage(image, limit, scale).isNull());
    }

    void downscaledImageSmoothsAndKeepsTransparency()
    {
        // One-pixel black and white checks average to grey when smoothed; picking pixels
        // would keep them black or white.
        QImage checks(1000, 1000, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < checks.height(); ++y)
            for (int x = 0; x < checks.width(); ++x)
                checks.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        // A transparent top-left corner.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                checks.setPixel(x, y, qRgba(0, 0, 0, 0));

        // Each pixel of the result stands for 10 x 10 checks, half black and half white, so the
        // average is about 127.5. The transparent corner shrinks to 10 x 10 pixels, which holds
        // the point (2, 2) and none of the points checked for grey.
        const QImage reduced = ::downscaledImage(checks, 100, 1);
        QCOMPARE(reduced.size(), QSize(100, 100));
        QVERIFY(reduced.hasAlphaChannel());
        QCOMPARE(qAlpha(reduced.pixel(2, 2)), 0);
        for (const QPoint at : {QPoint(50, 50), QPoint(20, 80), QPoint(99, 99)}) {
            const QColor grey = reduced.pixelColor(at);
            QVERIFY2(qAbs(grey.red() - 128) <= 12 && grey.alpha() == 255, qPrintable(grey.name(QColor::HexArgb)));
        }
    }

    void uprightImageTurnsEveryOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QDataStream::ByteOrder>("byteOrder");
        // EXIF numbers its orientations from 1 to 8; the blank entry at index 0 lets the number
        // serve as the index.
        static const char *const names[] = {
            "", "up", "up mirrored", "down", "down mirrored", "left mirrored", "right", "right mirrored", "left"};
        // An EXIF block states its own byte order and either is allowed, so each orientation is
        // read in both.
        for (int orientation = 1; orientation <= 8; ++orientation) {
            QTest::addRow("%d %s, big-endian", orientation, names[orientation])
                << orientation << QDataStream::BigEndian;
            QTest::addRow("%d %s, little-endian", orientation, names[orientation])
                << orientation << QDataStream::LittleEndian;
        }
    }

    void uprightImageTurnsEveryOrientation()
    {
        QFETCH(int, orientation);
        QFETCH(QDataStream::ByteOrder, byteOrder);
        // The sides differ so that a missing quarter turn already shows in the size; the quadrants
        // show mirroring and half turns, which leave the size alone.
        const QImage upright = quadrants({240, 160});
        const QByteArray data =
            withOrientation(jpeg(storedForOrientation(upright, orientation)), orientation, byteOrder);

        const QImage decoded = uprightImage(data);
        QCOMPARE(decoded.size(), QSize(240, 160));
        QCOMPARE(decoded.devicePixelRatio(), 1.0);
        const QString problem = quadrantProblem(decoded);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        // Reduced inside the decoder: the reduction is asked for in the stored orientation.
        const PictureDecoding reduced = decodeUpright(data, 60, 2);
        // 60 points at scale 2 are 120 pixels for the longer side, and 160 x 120 / 240 = 80.
        // Orientations 5 to 8 are stored as 160 x 240, so there the same reduction is 80 x 120
        // before turning.
        QCOMPARE(reduced.image.size(), QSize(120, 80));
        QCOMPARE(reduced.image.devicePixelRatio(), 2.0);
        const QString reducedProblem = quadrantProblem(reduced.image);
        QVERIFY2(reducedProblem.isEmpty(), qPrintable(reducedProblem));
    }

    void uprightPictureDecodesToAnEqualPicture_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("JPEG without orientation") << jpeg(scene({300, 200}));
        QTest::newRow("JPEG tagged up") << withOrientation(jpeg(scene({300, 200})), 1);
        QImage translucent = scene({120, 90}).convertToFormat(QImage::Format_ARGB32);
        translucent.setPixel(5, 5, qRgba(10, 20, 30, 40));
        QTest::newRow("PNG with transparency") << png(translucent);
    }

    void uprightPictureDecodesToAnEqualPicture()
    {
        QFETCH(QByteArray, data);
        const QImage plain = QImage::fromData(data);
        QVERIFY(!plain.isNull());
        // QImage equality covers size, format and pixels, so a picture that needs no turning has
        // to come through without a change of format or colour.
        QCOMPARE(uprightImage(data), plain);
    }

    void badDataGivesNoPictureAndSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("problemContains");

        const QByteArray photo = jpeg(scene({400, 300}));
        const QByteArray progressive = progressiveJpeg(scene({400, 300}));
        QTest::newRow("empty") << QByteArray() << "not a picture";
        QTest::newRow("text") << QByteArray("Dear Anna, see you on Sunday!\n") << "not a picture";
        QTest::newRow("zeros") << QByteArray(5000, '\0') << "not a picture";
        QTest::newRow("JPEG cut inside its headers") << photo.left(120) << "damaged";
        // Cut short in the picture data: libjpeg only warns and fills in grey.
        QTest::newRow("JPEG cut in half") << photo.left(photo.size() / 2) << "damaged";
        // Unlike the cut in half, this loses only the last of the picture data, so nearly all of
        // the picture would still look right.
        QTest::newRow("JPEG cut just before its end") << photo.chopped(40) << "damaged";
        // All the picture data is there; only the missing end marker tells that the file was cut.
        QTest::newRow("JPEG missing only its end marker") << photo.chopped(2) << "damaged";
        // A progressive file holds the whole picture coarsely first and refines it in later scans,
        // so half of it can still fill every pixel. Looking for missing rows wouldn't notice the
        // cut.
        QTest::newRow("progressive JPEG cut in half") << progressive.left(progressive.size() / 2) << "damaged";
        // Cuts the second block and the end marker, which leaves the restart marker as the last
        // thing in the file. That marker must not pass for a proper end.
        QTest::newRow("JPEG with restart markers, cut") << jpegWithRestartMarkers().chopped(3) << "damaged";
        // Whole, but holding far fewer pixels than its header declares.
        QTest::newRow("JPEG declaring 15000 x 15000 over 64 x 64")
            << withDeclaredJpegSize(jpeg(scene({64, 64})), {15000, 15000}) << "damaged";
        // The 20 bytes are the 8-byte signature, the length and type of the header chunk, and the
        // width; the height is already missing.
        QTest::newRow("PNG cut inside its header") << png(scene({40, 30})).left(20) << "damaged";
        // Gigabytes declared: refused from the header alone, nothing is allocated.
        QTest::newRow("PNG declaring 60000 x 60000")
            << pngDeclaring({60000, 60000}) << "too large to open (60000 × 60000";
        QTest::newRow("JPEG declaring 65000 x 65000")
            << withDeclaredJpegSize(photo, {65000, 65000}) << "too large to open (65000 × 65000";
        // Within what a camera makes, but over the memory one full decode may take.
        QTest::newRow("PNG declaring 10000 x 8000") << pngDeclaring({10000, 8000}) << "too large to open (10000 × 8000";
        // Photo formats without a decoder here are named.
        const QString cantOpen = u", which Kithbook can't open yet."_s;
        QTest::newRow("HEIC") << isoMediaFile("heic", {"mif1", "heic"}) << u"This is a HEIC picture"_s + cantOpen;
        QTest::newRow("HEIC, named as compatible")
            << isoMediaFile("mif1", {"mif1", "heic"}) << u"This is a HEIC picture"_s + cantOpen;
        // The only brand is the general one, with nothing to tell which coding is inside, so the
        // message says HEIF and not HEIC.
        QTest::newRow("HEIF") << isoMediaFile("mif1", {"mif1"}) << u"This is a HEIF picture"_s + cantOpen;
        QTest::newRow("AVIF")
            << isoMediaFile("avif", {"mif1", "miaf", "avif"}) << u"This is an AVIF picture"_s + cantOpen;
        QTest::newRow("JPEG XL") << QByteArray("\xFF\x0A\xFA\x7F\x01\x90\x08") + QByteArray(500, '\x11')
                                 << u"This is a JPEG XL picture"_s + cantOpen;
        // The literal starts with zero bytes, so its length of 12 has to be given or the array
        // would come out empty.
        QTest::newRow("JPEG 2000") << QByteArray("\0\0\0\x0CjP  \r\n\x87\n", 12) + QByteArray(500, '\x11')
                                   << u"This is a JPEG 2000 picture"_s + cantOpen;
        // The container is of the same family as HEIC and AVIF, but no brand here is for a
        // picture, so it must not be reported as a picture format that can't be opened yet.
        QTest::newRow("MP4 video")
            << isoMediaFile("isom", {"isom", "avc1", "mp41"}) << u"This file is not a picture."_s;
    }

    // Refused alike at full size and when reduced in the decoder.
    void badDataGivesNoPictureAndSaysWhy()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, problemContains);
        QVERIFY(uprightImage(data).isNull());
        const PictureDecoding decoding = decodeUpright(data);
        QVERIFY(decoding.image.isNull());
        // The rows hold only a part of the message, such as the one word "damaged" or a size
        // without its closing bracket, so this looks for the text inside it.
        QVERIFY2(decoding.problem.contains(problemContains), qPrintable(decoding.problem));
        const PictureDecoding reduced = decodeUpright(data, 100, 2);
        QVERIFY(reduced.image.isNull());
        QCOMPARE(reduced.problem, decoding.problem);
    }

    void wholeJpegsDecode_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("size");
        const QByteArray photo = jpeg(scene({400, 300}));
        QTest::newRow("progressive") << progressiveJpeg(scene({400, 300})) << QSize(400, 300);
        // The least data a picture of its size can have: one flat colour, optimised tables.
        QImage white(4000, 3000, QImage::Format_RGB32);
        // So many pixels from so little data is the opposite case to the small picture that
        // declares 15000 x 15000: judging damage by bytes per pixel alone would refuse this whole
        // file.
        white.fill(Qt::white);
        QTest::newRow("4000 x 3000 of one colour, progressive") << progressiveJpeg(white, 50) << QSize(4000, 3000);
        QTest::newRow("restart markers") << jpegWithRestartMarkers() << QSize(16, 8);
        // The end marker isn't at the end of the file here, so a check of the last two bytes would
        // wrongly call it damaged. The next row also shows by its size that the first picture is
        // the one decoded.
        QTest::newRow("bytes after the end marker") << photo + QByteArray(3000, '\x55') << QSize(400, 300);
        QTest::newRow("a second picture after the end marker") << photo + jpeg(scene({40, 30})) << QSize(400, 300);
        QTest::newRow("stray bytes between segments")
            << withBytesBetweenSegments(photo, QByteArray(7, '\0')) << QSize(400, 300);
    }

    void wholeJpegsDecode()
    {
        QFETCH(QByteArray, data);
        QFETCH(QSize, size);
        const PictureDecoding decoding = decodeUpright(data);
        QVERIFY2(decoding.problem.isEmpty(), qPrintable(decoding.problem));
        QCOMPARE(decoding.image.size(), size);
        // A limit of 8 is below the longer side in every row, even the 16 x 8 one, so each file
        // also goes through a real reduction.
        const PictureDecoding reduced = decodeUpright(data, 8, 1);
        QVERIFY2(reduced.problem.isEmpty(), qPrintable(reduced.problem));
        QVERIFY(!reduced.image.isNull());
    }

    // Qt's further format plugins are installed with the other dependencies.
    void webpAndTiffDecode_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("WebP") << QByteArray("webp");
        QTest::newRow("TIFF") << QByteArray("tiff");
    }

    void webpAndTiffDecode()
    {
        QFETCH(QByteArray, format);
        // Checked before writing so that a missing plugin is reported as such, with what to do
        // about it.
        QVERIFY2(QImageWriter::supportedImageFormats().contains(format),
                 "Qt's image format plugins are missing: run scripts/install-deps");
        QByteArray data;
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QImageWriter writer(&buffer, format);
        writer.setQuality(100);
        QVERIFY2(writer.write(quadrants({240, 160})), qPrintable(writer.errorString()));

        const PictureDecoding decoding = decodeUpright(data);
        QVERIFY2(decoding.problem.isEmpty(), qPrintable(decoding.problem));
        QCOMPARE(decoding.image.size(), QSize(240, 160));
        const QString problem = quadrantProblem(decoding.image);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // A device that can't go back (a pipe) is read into memory first, and checked alike.
    void decodesFromASequentialDevice_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("problem");
        const QByteArray photo = jpeg(quadrants({200, 100}));
        QTest::newRow("whole") << photo << QString();
        QTest::newRow("cut in half")
            << photo.left(photo.size() / 2) << u"This picture is damaged and can't be opened."_s;
    }

    void decodesFromASequentialDevice()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, problem);
        SequentialBuffer device(data);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const PictureDecoding decoding = decodeUpright(&device, 50, 1);
        QCOMPARE(decoding.problem, problem);
        // A null QImage reports its size as 0 x 0, not as the invalid -1 x -1 of a default QSize.
        QCOMPARE(decoding.image.size(), problem.isEmpty() ? QSize(50, 25) : QSize(0, 0));
    }

    void hugeValidPhotoDecodesReducedAndInFull()
    {
        const QByteArray photo = jpeg(scene({8000, 6000}), 80);
        const PictureDecoding reduced = decodeUpright(photo, 2048, 1);
        QVERIFY2(reduced.problem.isEmpty(), qPrintable(reduced.problem));
        QCOMPARE(reduced.image.size(), QSize(2048, 1536));

        // At four bytes a pixel the full picture takes 192 million bytes, while the 10000 x 8000
        // one refused above would take 320 million. The memory limit has to lie between the two.
        const QImage full = uprightImage(photo);
        QCOMPARE(full.size(), QSize(8000, 6000));
    }

    void decoderReductionLooksLikeReducingTheFullPicture_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<qreal>("limit");
        QTest::addColumn<qreal>("scale");
        // The rows bring 2400 pixels down to 200, 600, 100, 400 and 100, which is by 12, 4, 24, 6
        // and 24. The last two orientations are stored with their sides swapped.
        QTest::newRow("200 points at 1x") << 1 << 200.0 << 1.0;
        QTest::newRow("200 points at 3x") << 1 << 200.0 << 3.0;
        QTest::newRow("50 points at 2x") << 1 << 50.0 << 2.0;
        QTest::newRow("turned right, 200 points at 2x") << 6 << 200.0 << 2.0;
        QTest::newRow("left mirrored, 100 points at 1x") << 5 << 100.0 << 1.0;
    }

    void decoderReductionLooksLikeReducingTheFullPicture()
    {
        QFETCH(int, orientation);
        QFETCH(qreal, limit);
        QFETCH(qreal, scale);
        const QImage upright = scene({2400, 1800});
        const QByteArray data = withOrientation(jpeg(storedForOrientation(upright, orientation), 90), orientation);

        const QImage expected = ::downscaledImage(uprightImage(data), limit, scale);
        const PictureDecoding reduced = decodeUpright(data, limit, scale);
        QVERIFY2(reduced.problem.isEmpty(), qPrintable(reduced.problem));
        // This has to come before the comparison of pixels, which needs two pictures of one size.
        QCOMPARE(reduced.image.size(), expected.size());
        QCOMPARE(reduced.image.devicePixelRatio(), expected.devicePixelRatio());
        const Difference diff = difference(reduced.image, expected);
        // The mean catches a shift or a change of tone over the whole picture; the largest
        // difference catches a small wrong spot that the mean would hide.
        QVERIFY2(diff.mean < 2.0, qPrintable(QString::number(diff.mean)));
        QVERIFY2(diff.largest < 48, qPrintable(QString::number(diff.largest)));
    }

    void reducedDecodeNeverEnlarges()
    {
        const QByteArray data = jpeg(scene({150, 100}));
        const PictureDecoding decoding = decodeUpright(data, 200, 3);
        // 200 points at scale 3 would be 600 pixels, but the picture is only 150 points long. It
        // keeps its pixels and also its ratio of 1, since a ratio of 3 would draw it at a third of
        // its size.
        QCOMPARE(decoding.image.size(), QSize(150, 100));
        QCOMPARE(decoding.image.devicePixelRatio(), 1.0);
    }

    void decodesFromADevice()
    {
        QByteArray data = withOrientation(jpeg(storedForOrientation(quadrants({200, 100}), 8)), 8);
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const PictureDecoding decoding = decodeUpright(&buffer, 50, 1);
        QCOMPARE(decoding.image.size(), QSize(50, 25));
        const QString problem = quadrantProblem(decoding.image);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void jpegDataFollowsTheQuality()
    {
        const QImage picture = scene({400, 300});
        const QByteArray low = jpegData(picture, 0.1);
        const QByteArray stored = jpegData(picture, 0.7);
        const QByteArray high = jpegData(picture, 1.0);
        QVERIFY(low.size() < stored.size());
        QVERIFY(stored.size() < high.size());
        // Quality runs from 0 to 1, and a value outside acts as the nearer end, giving the very
        // same bytes.
        QCOMPARE(jpegData(picture, 1.7), high);
        QCOMPARE(jpegData(picture, -1), jpegData(picture, 0));

        const QImage decoded = uprightImage(stored);
        QCOMPARE(decoded.size(), picture.size());
        QVERIFY(difference(decoded, picture).mean < 6);
        QVERIFY(jpegData(QImage(), 0.7).isEmpty());
    }

    void jpegDataTurnsTransparencyBlack()
    {
        // A circle photo: opaque red inside, transparent (holding white) outside.
        QImage circle(100, 100, QImage::Format_ARGB32);
        // The centre of pixels 0 to 99 is 49.5. The point (1, 1) is about 68.6 away from it,
        // outside the radius of 50, and (50, 50) is about 0.7 away. As the outside holds white at
        // alpha 0, just dropping the alpha would give white there, not black.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                circle.setPixel(x, y,
                                std::hypot(x - 49.5, y - 49.5) < 50 ? qRgb(220, 30, 30) : qRgba(255, 255, 255, 0));
        const QImage decoded = uprightImage(jpegData(circle, 0.9));
        QVERIFY(!decoded.hasAlphaChannel());
        QVERIFY2(closeTo(decoded.pixelColor(1, 1), Qt::black, 12), qPrintable(decoded.pixelColor(1, 1).name()));
        QVERIFY2(closeTo(decoded.pixelColor(50, 50), QColor(220, 30, 30), 12),
                 qPrintable(decoded.pixelColor(50, 50).name()));
    }
};

// Makes the application object before any test runs, which the screen test needs. The .moc include
// after it brings in the code for Q_OBJECT, as the class is declared in a source file.
QTEST_MAIN(TestPictureOps)
#include "tst_pictureops.moc"
