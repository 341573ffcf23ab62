// The cropping view's geometry: the frame, filling it, the pan and zoom limits that keep
// it covered, and the cropped pictures (a circle for friends, exactly 1.9 : 1 for covers).
#include "media/CropGeometry.h"
#include "support/TestPictures.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace testpictures;

namespace {

// An absolute allowance for rounding, used for view points and picture pixels alike.
constexpr qreal kTolerance = 1e-6;

// True if inner lies within outer, where sticking out by up to kTolerance still counts as inside.
bool covers(const QRectF &outer, const QRectF &inner)
{
    return outer.left() <= inner.left() + kTolerance && outer.top() <= inner.top() + kTolerance
        && outer.right() >= inner.right() - kTolerance && outer.bottom() >= inner.bottom() - kTolerance;
}

// The difference is absolute, not relative, so an expected 0 also matches a tiny remainder of
// rounding.
bool same(const QRectF &a, const QRectF &b)
{
    return qAbs(a.x() - b.x()) < kTolerance && qAbs(a.y() - b.y()) < kTolerance
        && qAbs(a.width() - b.width()) < kTolerance && qAbs(a.height() - b.height()) < kTolerance;
}

// Text for a failed QVERIFY2, which takes a const char * and so accepts the QByteArray directly.
QByteArray describe(const QRectF &rect)
{
    return QStringLiteral("(%1, %2 %3 x %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toUtf8();
}

// The picture point shown at `viewPoint`.
QPointF picturePointAt(const CropGeometry &geometry, QPointF viewPoint)
{
    // Undoes the drawing: take off where the picture starts, then divide by zoom, which is view
    // points per picture pixel. It needs a zoom other than 0.
    return (viewPoint - geometry.imageRect().topLeft()) / geometry.zoom();
}

} // namespace

// A test that never calls setShape relies on Circle being the default shape, whose frame and crop
// are square.
class TestCropGeometry : public QObject
{
    Q_OBJECT

private slots:
    void frameIsTheLargestOfItsShapeWithinTheMargin_data()
    {
        QTest::addColumn<CropGeometry::Shape>("shape");
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<QRectF>("frame");
        // A margin of 16 on each side leaves 390 - 32 = 358 across, less than the 668 left in
        // height. The frame is centred, so its top is (700 - 358) / 2 = 171.
        QTest::newRow("circle, phone") << CropGeometry::Circle << QSizeF(390, 700) << QRectF(16, 171, 358, 358);
        QTest::newRow("circle, wide view") << CropGeometry::Circle << QSizeF(1000, 300) << QRectF(366, 16, 268, 268);
        QTest::newRow("cover, phone")
            << CropGeometry::Cover << QSizeF(390, 700) << QRectF(16, 350 - 358 / 3.8, 358, 358 / 1.9);
        // Here the height is the limit: 300 - 32 = 268, and 268 * 1.9 = 509.2 across. Half of that
        // width is 268 * 0.95.
        QTest::newRow("cover, wide view")
            << CropGeometry::Cover << QSizeF(1000, 300) << QRectF(500 - 268 * 0.95, 16, 268 * 1.9, 268);
        // The margins need 32 and the view has 30, so the frame is empty instead of having a
        // negative size.
        QTest::newRow("no room") << CropGeometry::Circle << QSizeF(30, 400) << QRectF();
    }

    void frameIsTheLargestOfItsShapeWithinTheMargin()
    {
        QFETCH(CropGeometry::Shape, shape);
        QFETCH(QSizeF, view);
        QFETCH(QRectF, frame);
        CropGeometry geometry;
        geometry.setShape(shape);
        geometry.setViewSize(view);
        QVERIFY2(same(geometry.frameRect(), frame), describe(geometry.frameRect()));
    }

    void resetFillsTheFrameWithTheCentre_data()
    {
        QTest::addColumn<CropGeometry::Shape>("shape");
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<QRectF>("crop");
        // The shorter side fills the frame, and the 1000 pixels left over are shared equally, so
        // the crop starts at 500.
        QTest::newRow("circle, landscape") << CropGeometry::Circle << QSizeF(4000, 3000) << QRectF(500, 0, 3000, 3000);
        QTest::newRow("circle, portrait") << CropGeometry::Circle << QSizeF(300, 500) << QRectF(0, 100, 300, 300);
        QTest::newRow("cover, portrait")
            << CropGeometry::Cover << QSizeF(3000, 4000) << QRectF(0, 2000 - 3000 / 3.8, 3000, 3000 / 1.9);
        // For a wide picture the height is the limit: 1000 * 1.9 = 1900 across, starting at (4000
        // - 1900) / 2 = 1050.
        QTest::newRow("cover, panorama") << CropGeometry::Cover << QSizeF(4000, 1000) << QRectF(1050, 0, 1900, 1000);
        QTest::newRow("no picture") << CropGeometry::Circle << QSizeF() << QRectF();
    }

    void resetFillsTheFrameWithTheCentre()
    {
        QFETCH(CropGeometry::Shape, shape);
        QFETCH(QSizeF, image);
        QFETCH(QRectF, crop);
        CropGeometry geometry;
        geometry.setShape(shape);
        geometry.setViewSize({390, 700});
        geometry.setImageSize(image);
        QVERIFY2(same(geometry.cropRect(), crop), describe(geometry.cropRect()));
        // Without a picture zoom is 0, so the test leaves before picturePointAt() would divide by
        // it.
        if (crop.isEmpty()) {
            QCOMPARE(geometry.zoom(), 0.0);
            QVERIFY(geometry.imageRect().isEmpty());
            return;
        }
        QCOMPARE(geometry.zoom(), geometry.minimumZoom());
        QVERIFY(covers(geometry.imageRect(), geometry.frameRect()));
        // The picture is drawn so that the crop lies exactly under the frame.
        const QRectF shown(picturePointAt(geometry, geometry.frameRect().topLeft()),
                           picturePointAt(geometry, geometry.frameRect().bottomRight()));
        QVERIFY2(same(shown, crop), describe(shown));
    }

    void panningStopsAtThePicturesEdges_data()
    {
        QTest::addColumn<QPointF>("drag");
        QTest::addColumn<QRectF>("crop"); // in picture pixels of a 4000 x 3000 picture
        // Filled, a circle crop can only move sideways: 500 pixels each way.
        QTest::newRow("far right shows the left edge") << QPointF(5000, 0) << QRectF(0, 0, 3000, 3000);
        QTest::newRow("far left shows the right edge") << QPointF(-5000, 0) << QRectF(1000, 0, 3000, 3000);
        QTest::newRow("down changes nothing") << QPointF(0, 800) << QRectF(500, 0, 3000, 3000);
        // 358 points show 3000 pixels, so 35.8 points are 300 pixels. Dragging the picture left
        // moves the crop right, from 500 to 800.
        QTest::newRow("a little") << QPointF(-35.8, 0) << QRectF(800, 0, 3000, 3000);
    }

    void panningStopsAtThePicturesEdges()
    {
        QFETCH(QPointF, drag);
        QFETCH(QRectF, crop);
        CropGeometry geometry;
        geometry.setViewSize({390, 700}); // frame 358 x 358: 3000 pixels shown on 358 points
        geometry.setImageSize({4000, 3000});
        // Created after the setup, so that it counts only the signal sent for the pan.
        QSignalSpy changes(&geometry, &CropGeometry::geometryChanged);
        geometry.panBy(drag.x(), drag.y());
        QVERIFY2(same(geometry.cropRect(), crop), describe(geometry.cropRect()));
        // A pan that is held back completely must not announce a change; one that moves the crop
        // announces it once, even if it was cut short.
        QCOMPARE(changes.count(), crop == QRectF(500, 0, 3000, 3000) ? 0 : 1);
        QVERIFY(covers(geometry.imageRect(), geometry.frameRect()));
    }

    void zoomStaysWithinItsLimits()
    {
        CropGeometry geometry;
        geometry.setShape(CropGeometry::Cover);
        geometry.setViewSize({390, 700});
        geometry.setImageSize({4000, 3000});
        const qreal fill = geometry.minimumZoom();
        // kMaximumZoom is a multiple of the filling zoom, not a zoom in itself, so the limit
        // follows the picture and the view.
        QCOMPARE(geometry.maximumZoom(), fill * CropGeometry::kMaximumZoom);

        const QPointF centre = geometry.frameRect().center();
        geometry.zoomBy(1000, centre);
        QCOMPARE(geometry.zoom(), geometry.maximumZoom());
        // Filled, the cover crop takes the full 4000 pixels of width, and the largest zoom divides
        // that by kMaximumZoom.
        QCOMPARE(geometry.cropRect().width(), 4000.0 / CropGeometry::kMaximumZoom);
        geometry.zoomBy(0.0001, centre);
        QCOMPARE(geometry.zoom(), fill);
        QVERIFY(covers(geometry.imageRect(), geometry.frameRect()));

        // Nonsense factors change nothing.
        const QRectF before = geometry.cropRect();
        geometry.zoomBy(0, centre);
        geometry.zoomBy(-2, centre);
        // NaN makes every ordering comparison false, so a test such as factor <= 0 does not catch
        // it.
        geometry.zoomBy(qQNaN(), centre);
        QCOMPARE(geometry.cropRect(), before);
    }

    void zoomKeepsThePointUnderTheAnchor_data()
    {
        QTest::addColumn<qreal>("factor");
        QTest::addColumn<QPointF>("anchorInFrame"); // 0..1 across the frame
        QTest::newRow("twice, centre") << 2.0 << QPointF(0.5, 0.5);
        // A filled crop is 3000 wide and has pixel (750, 900) under this anchor. At three times it
        // is 1000 wide and must start at 750 - 250 = 500 and 900 - 300 = 600.
        QTest::newRow("three times, upper left") << 3.0 << QPointF(0.25, 0.3);
        QTest::newRow("1.5 times, lower right") << 1.5 << QPointF(0.9, 0.8);
    }

    void zoomKeepsThePointUnderTheAnchor()
    {
        QFETCH(qreal, factor);
        QFETCH(QPointF, anchorInFrame);
        CropGeometry geometry;
        geometry.setViewSize({390, 700});
        // A square picture fits the circle's frame exactly, so zoom 1 shows all of it and any zoom
        // into it has room around the anchor.
        geometry.setImageSize({3000, 3000});
        const QRectF frame = geometry.frameRect();
        const QPointF anchor(frame.x() + frame.width() * anchorInFrame.x(),
                             frame.y() + frame.height() * anchorInFrame.y());
        const QPointF under = picturePointAt(geometry, anchor);

        geometry.zoomBy(factor, anchor);
        // Holds only while factor stays within kMaximumZoom; a larger one would be cut back.
        QVERIFY(qAbs(geometry.zoom() - geometry.minimumZoom() * factor) < kTolerance);
        const QPointF after = picturePointAt(geometry, anchor);
        QVERIFY2(
            qAbs(after.x() - under.x()) < 1e-3 && qAbs(after.y() - under.y()) < 1e-3,
            qPrintable(
                QStringLiteral("%1,%2 moved to %3,%4").arg(under.x()).arg(under.y()).arg(after.x()).arg(after.y())));
    }

    void zoomingOutNearAnEdgeMovesThePictureBackOverTheFrame()
    {
        CropGeometry geometry;
        geometry.setViewSize({390, 700});
        geometry.setImageSize({3000, 3000});
        const QRectF frame = geometry.frameRect();
        geometry.zoomBy(4, frame.topLeft());
        geometry.panBy(10000, 10000); // the picture's top left corner at the frame's
        QCOMPARE(geometry.cropRect().topLeft(), QPointF(0, 0));
        // Halving the zoom doubles the crop's width from w to 2w. Keeping the lower right point at
        // w would start the crop at -w, outside the picture, so covering the frame takes
        // precedence over the anchor.
        geometry.zoomBy(0.5, frame.bottomRight());
        QCOMPARE(geometry.cropRect().topLeft(), QPointF(0, 0));
        QVERIFY(covers(geometry.imageRect(), frame));
    }

    void theFrameStaysCoveredWhateverTheGestures_data()
    {
        QTest::addColumn<CropGeometry::Shape>("shape");
        QTest::addColumn<QSizeF>("image");
        QTest::newRow("circle, landscape") << CropGeometry::Circle << QSizeF(4000, 3000);
        // Far smaller than the frame, so the picture is enlarged: 358 / 5 = 71.6 points for each
        // pixel.
        QTest::newRow("circle, tiny") << CropGeometry::Circle << QSizeF(7, 5);
        QTest::newRow("cover, portrait") << CropGeometry::Cover << QSizeF(1536, 2048);
        // The picture has the frame's own shape, so when filled it cannot be moved in either
        // direction.
        QTest::newRow("cover, exactly 1.9") << CropGeometry::Cover << QSizeF(1900, 1000);
    }

    void theFrameStaysCoveredWhateverTheGestures()
    {
        QFETCH(CropGeometry::Shape, shape);
        QFETCH(QSizeF, image);
        CropGeometry geometry;
        geometry.setShape(shape);
        geometry.setViewSize({390, 640});
        geometry.setImageSize(image);
        // A fixed seed draws the same numbers on each run, so the step printed on failure can be
        // found again.
        QRandomGenerator random(20240601);
        const auto between = [&random](double low, double high) { return low + random.bounded(high - low); };
        for (int step = 0; step < 2000; ++step) {
            switch (random.bounded(3)) {
            case 0:
                geometry.panBy(between(-400, 400), between(-400, 400));
                break;
            case 1:
                // The anchor may lie anywhere in the starting view, also outside the frame.
                geometry.zoomBy(between(0.3, 3), QPointF(between(0, 390), between(0, 640)));
                break;
            default: // the phone turned or the window resized
                // Sizes from 200 up always leave room inside the margins, so the frame and the
                // crop never become empty and the ratio below can be taken.
                geometry.setViewSize({between(200, 1200), between(200, 1200)});
                break;
            }
            const QRectF crop = geometry.cropRect();
            QVERIFY2(covers(geometry.imageRect(), geometry.frameRect()), qPrintable(QString::number(step)));
            // The same rule seen from the picture: the crop never asks for pixels beyond its
            // edges.
            QVERIFY(covers(QRectF(QPointF(0, 0), image), crop));
            // The crop keeps the frame's shape, or the picture would be stretched when it is cut
            // out.
            QVERIFY(qAbs(crop.width() / crop.height() - geometry.aspect()) < 1e-9);
            QVERIFY(geometry.zoom() >= geometry.minimumZoom() - kTolerance);
            QVERIFY(geometry.zoom() <= geometry.maximumZoom() + kTolerance);
        }
    }

    void resizingTheViewKeepsTheCrop()
    {
        CropGeometry geometry;
        geometry.setViewSize({390, 700});
        geometry.setImageSize({4000, 3000});
        geometry.zoomBy(2.5, {100, 300});
        geometry.panBy(-40, 25);
        const QRectF crop = geometry.cropRect();
        QSignalSpy changes(&geometry, &CropGeometry::geometryChanged);
        // The height now sets the limit, 390 - 32 = 358 again, so the frame keeps its size and
        // only moves from (16, 171) to (243, 16).
        geometry.setViewSize({844, 390});
        QCOMPARE(changes.count(), 1);
        // The crop is the state that survives a resize; where the picture is drawn follows from it
        // and the new frame.
        QCOMPARE(geometry.cropRect(), crop);
        QVERIFY(covers(geometry.imageRect(), geometry.frameRect()));
    }

    void changingThePictureOrShapeStartsFilled()
    {
        CropGeometry geometry;
        geometry.setViewSize({390, 700});
        geometry.setImageSize({4000, 3000});
        geometry.zoomBy(3, {200, 300});
        // The zoom of 3 must not carry over: the new crop takes the full width of 4000 again,
        // centred in height.
        geometry.setShape(CropGeometry::Cover);
        QVERIFY(same(geometry.cropRect(), QRectF(0, 1500 - 4000 / 3.8, 4000, 4000 / 1.9)));
        geometry.zoomBy(3, {200, 300});
        // A new picture also drops the zoom. The crop is 1000 wide and about 526 high, starting
        // near 237.
        geometry.setImageSize({1000, 1000});
        QVERIFY(same(geometry.cropRect(), QRectF(0, 500 - 1000 / 3.8, 1000, 1000 / 1.9)));
    }

    void withoutAPictureNothingMoves()
    {
        CropGeometry geometry;
        geometry.setViewSize({390, 700});
        geometry.panBy(10, 10);
        geometry.zoomBy(2, {100, 100});
        QVERIFY(geometry.cropRect().isEmpty());
        // Without an image size there is no crop, so the result is null although a real picture is
        // passed in.
        QVERIFY(geometry.croppedImage(quadrants({100, 100})).isNull());
    }

    void friendPhotoIsCutToACircle_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPointF>("drag");
        QTest::addColumn<int>("side");
        QTest::newRow("landscape, centred") << QSize(400, 300) << QPointF() << 300;
        // The drag is far longer than the spare 50 pixels on that side, so the crop ends up at x =
        // 0.
        QTest::newRow("landscape, moved to its left edge") << QSize(400, 300) << QPointF(1000, 0) << 300;
        // 401 - 300 leaves an odd 101 pixels, so the crop starts at 50.5; the result must still be
        // 300 on each side.
        QTest::newRow("portrait") << QSize(300, 401) << QPointF() << 300;
    }

    void friendPhotoIsCutToACircle()
    {
        QFETCH(QSize, picture);
        QFETCH(QPointF, drag);
        QFETCH(int, side);
        CropGeometry geometry;
        geometry.setViewSize({390, 700});
        const QImage source = quadrants(picture);
        geometry.setImageSize(source.size());
        geometry.panBy(drag.x(), drag.y());

        const QImage cropped = geometry.croppedImage(source);
        QCOMPARE(cropped.size(), QSize(side, side));
        // The diagonal crosses the circle at about 0.146 of the side. The points tested below at
        // 0.12 and 0.16 therefore lie just outside and just inside the rim.
        QVERIFY(cropped.hasAlphaChannel());
        // Transparent outside the circle (the corners and just beyond the rim),
        for (const QPointF at : {QPointF(0, 0), QPointF(side - 1, 0), QPointF(0, side - 1), QPointF(side - 1, side - 1),
                                 QPointF(side * 0.12, side * 0.12), QPointF(side * 0.88, side * 0.88)})
            QCOMPARE(qAlpha(cropped.pixel(at.toPoint())), 0);
        // opaque inside it, just within the rim,
        for (const QPointF at : {QPointF(side / 2.0, 2), QPointF(2, side / 2.0), QPointF(side * 0.16, side * 0.16)})
            QCOMPARE(qAlpha(cropped.pixel(at.toPoint())), 255);
        // showing the crop's part of the picture.
        const QRectF crop = geometry.cropRect();
        // These points are about 0.28 of the side from the centre, well within the radius of 0.5,
        // so they are opaque and show the picture's plain colour.
        for (const QPointF within : {QPointF(0.3, 0.3), QPointF(0.7, 0.3), QPointF(0.3, 0.7), QPointF(0.7, 0.7)}) {
            const QPointF sourcePoint = crop.topLeft() + QPointF(within.x() * crop.width(), within.y() * crop.height());
            const QColor expected = source.pixelColor(sourcePoint.toPoint());
            const QColor actual = cropped.pixelColor(QPointF(within.x() * side, within.y() * side).toPoint());
            // name() gives red, green and blue as text without alpha, which also makes a failure
            // readable.
            QCOMPARE(actual.name(), expected.name());
        }
    }

    void groupCoverIsExactlyOnePointNineToOne_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<QSize>("size");
        // The size is a whole number of 19 x 10 steps: 2048 / 19 = 107.8 becomes 108, giving 2052
        // x 1080. The cover can thus be slightly larger than its crop.
        QTest::newRow("landscape, filled") << QSize(2048, 1536) << 1.0 << QSize(2052, 1080);
        QTest::newRow("portrait, filled") << QSize(1536, 2048) << 1.0 << QSize(1539, 810);
        // The crop is 2048 / 3 = 682.7 wide, or 35.9 steps of 19, which become 36.
        QTest::newRow("zoomed in") << QSize(2048, 1536) << 3.0 << QSize(684, 360);
        // 12 pixels are less than one step, and the size must not fall to 0, so one whole step is
        // the result.
        QTest::newRow("tiny picture") << QSize(12, 9) << 1.0 << QSize(19, 10);
    }

    void groupCoverIsExactlyOnePointNineToOne()
    {
        QFETCH(QSize, picture);
        QFETCH(qreal, zoom);
        QFETCH(QSize, size);
        CropGeometry geometry;
        geometry.setShape(CropGeometry::Cover);
        geometry.setViewSize({390, 700});
        const QImage source = quadrants(picture);
        geometry.setImageSize(source.size());
        geometry.zoomBy(zoom, geometry.frameRect().center());

        const QImage cropped = geometry.croppedImage(source);
        QCOMPARE(cropped.size(), size);
        // Cross-multiplied in whole numbers, the ratio is checked exactly: 2052 * 10 = 1080 * 19.
        QCOMPARE(cropped.width() * 10, cropped.height() * 19);
        // Unlike the circle, a cover fills its rectangle and needs no transparency.
        QVERIFY(!cropped.hasAlphaChannel());
        QCOMPARE(qAlpha(cropped.pixel(0, 0)), 255);
        QCOMPARE(qAlpha(cropped.pixel(cropped.width() - 1, cropped.height() - 1)), 255);
        // The middle of the picture shows in the middle of the cover, the quadrants around it.
        const QColor topLeft = cropped.pixelColor(cropped.width() / 4, cropped.height() / 4);
        // The zoom was anchored at the frame's centre, so the picture's middle stays in the middle
        // and the quarter points show the same quadrants in every row.
        const QColor bottomRight = cropped.pixelColor(3 * cropped.width() / 4, 3 * cropped.height() / 4);
        QCOMPARE(topLeft.name(), kTopLeft.name());
        QCOMPARE(bottomRight.name(), kBottomRight.name());
    }
};

QTEST_MAIN(TestCropGeometry)
#include "tst_cropgeometry.moc"
