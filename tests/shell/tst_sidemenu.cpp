/*
 * Checks the gesture arithmetic from tables of rows, then the two web addresses and the share
 * sheet on real objects. Each method ending in _data fills the rows that Qt Test feeds, one at a
 * time, to the test of the same name, so its column names and types must match what QFETCH asks
 * for there. The address test keeps its settings in a temporary folder, apart from the user's own.
 */
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "shell/MenuGesture.h"
#include "shell/ShareSheetModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The side menu's logic: the closing swipe, its two web addresses, and the share sheet.
class TestSideMenu : public QObject
{
    Q_OBJECT

private slots:
    void closingSwipe_data();
    void closingSwipe();
    void menuFollowsTheFinger_data();
    void menuFollowsTheFinger();
    void webAddressesHaveDefaultsAndCanBeSet();
    void shareSheetCopiesItsOneItem();
};

void TestSideMenu::closingSwipe_data()
{
    QTest::addColumn<QPointF>("translation");
    QTest::addColumn<QPointF>("velocity");
    QTest::addColumn<bool>("closes");
    QTest::newRow("short swipe to the leading edge") << QPointF(-12, 2) << QPointF(-80, 0) << true;
    QTest::newRow("slow drag to the leading edge, let go") << QPointF(-40, 0) << QPointF(0, 0) << true;
    QTest::newRow("swipe to the trailing edge") << QPointF(30, -4) << QPointF(200, 0) << false;
    QTest::newRow("purely vertical") << QPointF(0, 120) << QPointF(0, 600) << false;
    // The speed on release can overturn the distance: 20 to the left with a fling of 400 to the
    // right stays open, and the next row is the mirror case, 15 to the right but closed by a fling
    // of -300.
    QTest::newRow("dragged left, flung back right") << QPointF(-20, 0) << QPointF(400, 0) << false;
    QTest::newRow("dragged right, flung left") << QPointF(15, 0) << QPointF(-300, 0) << true;
}

void TestSideMenu::closingSwipe()
{
    QFETCH(QPointF, translation);
    QFETCH(QPointF, velocity);
    QFETCH(bool, closes);
    QCOMPARE(MenuGesture::closesMenu(translation, velocity), closes);
}

void TestSideMenu::menuFollowsTheFinger_data()
{
    QTest::addColumn<qreal>("translation");
    QTest::addColumn<qreal>("offset");
    QTest::newRow("towards the leading edge") << -80.0 << -80.0;
    // The offset is held between minus the width and 0. With the width of 325 used below, -500
    // becomes -325, and 60 in the next row becomes 0.
    QTest::newRow("past the menu's width") << -500.0 << -325.0;
    QTest::newRow("towards the trailing edge") << 60.0 << 0.0;
    QTest::newRow("not moved") << 0.0 << 0.0;
}

void TestSideMenu::menuFollowsTheFinger()
{
    QFETCH(qreal, translation);
    QFETCH(qreal, offset);
    QCOMPARE(MenuGesture::followedOffset(translation, 325), offset);
}

void TestSideMenu::webAddressesHaveDefaultsAndCanBeSet()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(u"settings.ini"_s);
    {
        // These two objects are gone before the file is opened again below, so the values compared
        // at the end come from the file and not from memory.
        UserDefaults defaults(file);
        Settings settings(defaults);
        // Strict parsing matters here, as the default tolerant mode would repair some mistakes in
        // the address and hide them.
        QVERIFY(QUrl(settings.storePageAddress(), QUrl::StrictMode).isValid());
        QCOMPARE(settings.storePageAddress(), Settings::kDefaultStorePageAddress);
        QCOMPARE(settings.feedbackFormAddress(), Settings::kDefaultFeedbackFormAddress);
        QVERIFY(QUrl(settings.feedbackFormAddress()).scheme() == u"https"_s);

        QSignalSpy changed(&settings, &Settings::webAddressesChanged);
        settings.setStorePageAddress(u"https://apps.example.org/kithbook"_s);
        settings.setFeedbackFormAddress(u"https://forms.example.org/kithbook?from=app"_s);
        // Both setters report through the same signal, once each.
        QCOMPARE(changed.size(), 2);
    }
    UserDefaults defaults(file);
    Settings settings(defaults);
    QCOMPARE(settings.storePageAddress(), u"https://apps.example.org/kithbook"_s);
    QCOMPARE(settings.feedbackFormAddress(), u"https://forms.example.org/kithbook?from=app"_s);
}

void TestSideMenu::shareSheetCopiesItsOneItem()
{
    ShareSheetModel share;
    share.setItems({u"https://kithbook.app/"_s});
    share.copyToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"https://kithbook.app/"_s);
}

// The clipboard belongs to QGuiApplication, so a main without a GUI would not do here.
QTEST_MAIN(TestSideMenu)
#include "tst_sidemenu.moc"
