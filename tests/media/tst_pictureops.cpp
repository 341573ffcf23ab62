// The picture operations: reducing by the size rules, upright decoding of all eight
// orientations, reduction inside the decoder, bad input, and JPEG encoding.
#include "media/PictureOps.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <cmath>

using namespace testpictures;

namespace {

// Mean and largest difference of any colour channel between two pictures of one size.
struct Difference
{
    double mean = 0;
    int largest = 0;
};

Difference difference(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    Difference result;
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
    result.mean = double(sum) / (3.0 * left.width() * left.height());
    return result;
}

bool closeTo(const QColor &actual, const QColor &expected, int tolerance = 24)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Whether `image` shows the four quadrants upright (sampled in the middle of each).
QString quadrantProblem(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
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
            return QStringLiteral("%1 is %2, expected %3").arg(QLatin1String(sample.name), actual.name(), sample.expected.name());
    }
    return {};
}

QImage filled(QSize size, qreal devicePixelRatio = 1)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace

class TestPictureOps : public QObject
{
    Q_OBJECT

private slots:
    void displayScaleIsTheMainScreens()
    {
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

        QTest::newRow("wide") << QSize(1000, 500) << 1.0 << 200.0 << 1.0 << QSize(200, 100);
        QTest::newRow("tall") << QSize(500, 1000) << 1.0 << 200.0 << 1.0 << QSize(100, 200);
        QTest::newRow("square") << QSize(300, 300) << 1.0 << 200.0 << 1.0 << QSize(200, 200);
        QTest::newRow("smaller both ways") << QSize(120, 80) << 1.0 << 200.0 << 1.0 << QSize();
        QTest::newRow("longer side equals the limit") << QSize(200, 100) << 1.0 << 200.0 << 1.0 << QSize();
        QTest::newRow("one point over") << QSize(201, 100) << 1.0 << 200.0 << 1.0 << QSize(200, 100);
        QTest::newRow("drawn at scale 2") << QSize(1000, 500) << 1.0 << 200.0 << 2.0 << QSize(400, 200);
        QTest::newRow("drawn at scale 3") << QSize(500, 1000) << 1.0 << 50.0 << 3.0 << QSize(75, 150);
        QTest::newRow("fractional side rounds") << QSize(1000, 333) << 1.0 << 200.0 << 1.0 << QSize(200, 67);
        QTest::newRow("fractional scale") << QSize(1000, 333) << 1.0 << 200.0 << 1.5 << QSize(300, 100);
        QTest::newRow("sliver keeps a pixel") << QSize(10000, 1) << 1.0 << 200.0 << 1.0 << QSize(200, 1);
        // Sizes are in points: a 1000 x 500 pixel picture at ratio 2 is 500 x 250 points.
        QTest::newRow("high-density source") << QSize(1000, 500) << 2.0 << 200.0 << 2.0 << QSize(400, 200);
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
        const QImage reduced = ::downscaledImage(source, limit, scale);
        if (!expectedPixels.isValid()) {
            QCOMPARE(reduced.cacheKey(), source.cacheKey());
            return;
        }
        QCOMPARE(reduced.size(), expectedPixels);
        QCOMPARE(reduced.devicePixelRatio(), scale);
        const QSizeF points = reduced.deviceIndependentSize();
        QVERIFY2(qAbs(qMax(points.width(), points.height()) - limit) <= 0.5 / scale, "the longer side is the limit");
        QCOMPARE(downscaledPixelSize(source.deviceIndependentSize(), limit, scale), expectedPixels);
    }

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
        static const char *const names[] = {"", "up", "up mirrored", "down", "down mirrored",
                                            "left mirrored", "right", "right mirrored", "left"};
        for (int orientation = 1; orientation <= 8; ++orientation) {
            QTest::addRow("%d %s, big-endian", orientation, names[orientation]) << orientation << QDataStream::BigEndian;
            QTest::addRow("%d %s, little-endian", orientation, names[orientation]) << orientation << QDataStream::LittleEndian;
        }
    }

    void uprightImageTurnsEveryOrientation()
    {
        QFETCH(int, orientation);
        QFETCH(QDataStream::ByteOrder, byteOrder);
        const QImage upright = quadrants({240, 160});
        const QByteArray data = withOrientation(jpeg(storedForOrientation(upright, orientation)), orientation, byteOrder);

        const QImage decoded = uprightImage(data);
        QCOMPARE(decoded.size(), QSize(240, 160));
        QCOMPARE(decoded.devicePixelRatio(), 1.0);
        const QString problem = quadrantProblem(decoded);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        // Reduced inside the decoder: the reduction is asked for in the stored orientation.
        const PictureDecoding reduced = decodeUpright(data, 60, 2);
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
        QCOMPARE(uprightImage(data), plain);
    }

    void badDataGivesNoPictureAndSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("problemContains");

        const QByteArray photo = jpeg(scene({400, 300}));
        QTest::newRow("empty") << QByteArray() << "not a picture";
        QTest::newRow("text") << QByteArray("Dear Anna, see you on Sunday!\n") << "not a picture";
        QTest::newRow("zeros") << QByteArray(5000, '\0') << "not a picture";
        QTest::newRow("JPEG cut inside its headers") << photo.left(120) << "damaged";
        QTest::newRow("PNG cut inside its header") << png(scene({40, 30})).left(20) << "damaged";
        // Gigabytes declared: refused from the header alone, nothing is allocated.
        QTest::newRow("PNG declaring 60000 x 60000") << pngDeclaring({60000, 60000}) << "too large to open (60000 × 60000";
        QTest::newRow("JPEG declaring 65000 x 65000") << withDeclaredJpegSize(photo, {65000, 65000})
                                                     << "too large to open (65000 × 65000";
        // Within what a camera makes, but over the memory one full decode may take.
        QTest::newRow("PNG declaring 10000 x 8000") << pngDeclaring({10000, 8000}) << "too large to open (10000 × 8000";
    }

    void badDataGivesNoPictureAndSaysWhy()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, problemContains);
        QVERIFY(uprightImage(data).isNull());
        const PictureDecoding decoding = decodeUpright(data);
        QVERIFY(decoding.image.isNull());
        QVERIFY2(decoding.problem.contains(problemContains), qPrintable(decoding.problem));
    }

    void truncatedPhotoStillDecodesWhatItHas()
    {
        // A photo cut short in its picture data decodes to its full size, the missing part
        // filled in, as the decoder does for a download that stopped.
        const QByteArray photo = jpeg(scene({400, 300}));
        const PictureDecoding decoding = decodeUpright(photo.left(photo.size() / 2), 100, 1);
        QVERIFY2(decoding.problem.isEmpty(), qPrintable(decoding.problem));
        QCOMPARE(decoding.image.size(), QSize(100, 75));
    }

    void hugeValidPhotoDecodesReducedAndInFull()
    {
        const QByteArray photo = jpeg(scene({8000, 6000}), 80);
        const PictureDecoding reduced = decodeUpright(photo, 2048, 1);
        QVERIFY2(reduced.problem.isEmpty(), qPrintable(reduced.problem));
        QCOMPARE(reduced.image.size(), QSize(2048, 1536));

        const QImage full = uprightImage(photo);
        QCOMPARE(full.size(), QSize(8000, 6000));
    }

    void decoderReductionLooksLikeReducingTheFullPicture_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<qreal>("limit");
        QTest::addColumn<qreal>("scale");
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
        QCOMPARE(reduced.image.size(), expected.size());
        QCOMPARE(reduced.image.devicePixelRatio(), expected.devicePixelRatio());
        const Difference diff = difference(reduced.image, expected);
        QVERIFY2(diff.mean < 2.0, qPrintable(QString::number(diff.mean)));
        QVERIFY2(diff.largest < 48, qPrintable(QString::number(diff.largest)));
    }

    void reducedDecodeNeverEnlarges()
    {
        const QByteArray data = jpeg(scene({150, 100}));
        const PictureDecoding decoding = decodeUpright(data, 200, 3);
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
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                circle.setPixel(x, y, std::hypot(x - 49.5, y - 49.5) < 50 ? qRgb(220, 30, 30) : qRgba(255, 255, 255, 0));
        const QImage decoded = uprightImage(jpegData(circle, 0.9));
        QVERIFY(!decoded.hasAlphaChannel());
        QVERIFY2(closeTo(decoded.pixelColor(1, 1), Qt::black, 12), qPrintable(decoded.pixelColor(1, 1).name()));
        QVERIFY2(closeTo(decoded.pixelColor(50, 50), QColor(220, 30, 30), 12), qPrintable(decoded.pixelColor(50, 50).name()));
    }
};

QTEST_MAIN(TestPictureOps)
#include "tst_pictureops.moc"
