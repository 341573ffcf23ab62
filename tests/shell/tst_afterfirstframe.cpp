#include "shell/AfterFirstFrame.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// Work put off until a window's first frame runs once, after that frame, or by itself when no
// frame comes.
class TestAfterFirstFrame : public QObject
{
    Q_OBJECT

private slots:
    void runsOnceAfterTheFirstFrame_data();
    void runsOnceAfterTheFirstFrame();
    void nothingRunsForAWindowThatHasGone();
};

void TestAfterFirstFrame::runsOnceAfterTheFirstFrame_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("latestMs");
    // Long enough for a frame to come first on a busy machine.
    QTest::newRow("a shown window") << true << 60000;
    QTest::newRow("a window never shown") << false << 50;
}

void TestAfterFirstFrame::runsOnceAfterTheFirstFrame()
{
    QFETCH(bool, shown);
    QFETCH(int, latestMs);
    QQuickWindow window;
    window.resize(100, 100);
    auto *item = new QQuickItem(window.contentItem());
    item->setSize({10, 10});
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    int runs = 0;
    int framesBefore = -1;
    afterFirstFrame(
        window,
        [&] {
            ++runs;
            framesBefore = int(frames.size());
        },
        std::chrono::milliseconds(latestMs));
    QCOMPARE(runs, 0); // never at once
    if (shown)
        window.show();
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 20000);
    QCOMPARE(framesBefore, shown ? 1 : 0);

    // Later frames run nothing more.
    const qsizetype seen = frames.size();
    if (shown)
        window.update();
    else
        window.show();
    QTRY_VERIFY_WITH_TIMEOUT(frames.size() > seen, 20000);
    QTest::qWait(100);
    QCOMPARE(runs, 1);
}

void TestAfterFirstFrame::nothingRunsForAWindowThatHasGone()
{
    int runs = 0;
    {
        QQuickWindow window;
        afterFirstFrame(
            window, [&] { ++runs; }, 20ms);
    }
    QTest::qWait(100);
    QCOMPARE(runs, 0);
}

QTEST_MAIN(TestAfterFirstFrame)
#include "tst_afterfirstframe.moc"
