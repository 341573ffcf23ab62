// The group list scrolling by itself under a group held near its edge: how fast for where
// the pointer is, and never past the list's ends.
#include "groups/DragScroll.h"

#include <QTest>

// QTest runs the function ending in _data first, then calls the test of the same name once for
// each row it added.
class TestDragScroll : public QObject
{
    Q_OBJECT

private slots:
    void speedFollowsHowDeepIntoTheEdge_data()
    {
        QTest::addColumn<qreal>("y");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("speed");
        constexpr qreal fastest = DragScroll::kFastest;
        constexpr qreal band = DragScroll::kEdgeBand;
        // QTest insists that a value has exactly its column's type, hence 300.0 and not 300.
        QTest::newRow("middle") << 300.0 << 600.0 << 0.0;
        QTest::newRow("just outside the top band") << band << 600.0 << 0.0;
        // Speed is proportional to depth: half a band in gives half of kFastest, negative meaning
        // upwards.
        QTest::newRow("half into the top band") << band / 2 << 600.0 << -fastest / 2;
        QTest::newRow("on the top edge") << 0.0 << 600.0 << -fastest;
        // Depth counts for one band at most, so 200 above the list is no faster than its edge.
        QTest::newRow("above the list") << -200.0 << 600.0 << -fastest;
        QTest::newRow("just outside the bottom band") << 600 - band << 600.0 << 0.0;
        QTest::newRow("a quarter into the bottom band") << 600 - band * 3 / 4 << 600.0 << fastest / 4;
        QTest::newRow("below the list") << 900.0 << 600.0 << fastest;
        // A short list keeps a still middle third.
        QTest::newRow("short list, middle") << 45.0 << 90.0 << 0.0;
        QTest::newRow("short list, top edge") << 0.0 << 90.0 << -fastest;
        // At height 90 the band shrinks to a third, 30; y = 75 is 15 from the bottom, half of it.
        QTest::newRow("short list, half into the bottom band") << 75.0 << 90.0 << fastest / 2;
        QTest::newRow("no list") << 0.0 << 0.0 << 0.0;
    }

    void speedFollowsHowDeepIntoTheEdge()
    {
        QFETCH(qreal, y);
        QFETCH(qreal, height);
        QFETCH(qreal, speed);
        QCOMPARE(DragScroll::speed(y, height), speed);
    }

    void scrollingStopsAtTheEnds_data()
    {
        QTest::addColumn<qreal>("contentY");
        QTest::addColumn<qreal>("speed");
        QTest::addColumn<qreal>("top");
        QTest::addColumn<qreal>("bottom");
        QTest::addColumn<qreal>("after");
        // The test passes 0.1 seconds, so 100 + 900 * 0.1 = 190.
        QTest::newRow("down") << 100.0 << 900.0 << 0.0 << 1000.0 << 190.0;
        QTest::newRow("up") << 100.0 << -600.0 << 0.0 << 1000.0 << 40.0;
        // 30 - 90 would be -60, which is held at top.
        QTest::newRow("up past the first row") << 30.0 << -900.0 << 0.0 << 1000.0 << 0.0;
        QTest::newRow("down past the last row") << 980.0 << 900.0 << 0.0 << 1000.0 << 1000.0;
        // A list that starts above 0 (rows inserted at the top) and one shorter than the view.
        QTest::newRow("origin above zero") << -150.0 << -900.0 << -200.0 << 800.0 << -200.0;
        // A list shorter than its view puts bottom (-300) above top (0). Top must win then, or the
        // content would jump away from its start.
        QTest::newRow("everything on screen") << 0.0 << 900.0 << 0.0 << -300.0 << 0.0;
    }

    void scrollingStopsAtTheEnds()
    {
        QFETCH(qreal, contentY);
        QFETCH(qreal, speed);
        QFETCH(qreal, top);
        QFETCH(qreal, bottom);
        QFETCH(qreal, after);
        QCOMPARE(DragScroll::scrolled(contentY, speed, 0.1, top, bottom), after);
    }
};

QTEST_GUILESS_MAIN(TestDragScroll)

#include "tst_dragscroll.moc"
