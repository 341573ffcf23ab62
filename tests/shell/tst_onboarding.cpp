/*
 * Drives the walkthrough's view model against settings files in a temporary folder, with a launch
 * played by building the whole chain of objects. State passes from one launch to the next through
 * the file, so a test closes the first launch's scope before it builds the next. Finishing through
 * getStarted() stores the flag that later launches read, while paging on its own leaves it unset.
 * The picture tests cover the height chosen for a screen and the presence of the drawings among
 * the resources.
 */
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "reminders/NotificationDelegate.h"
#include "shell/Kithbook_2App.h"
#include "shell/OnboardingViewModel.h"
#include "support/TestStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// One launch of the program over a settings file that outlives it, with its walkthrough.
struct Launch
{
    // Members are built in declaration order, and settings, app and walkthrough take earlier
    // members as arguments, so reordering the fields would pass objects not yet constructed. When
    // the body calls rootAppeared(), the walkthrough exists too.
    explicit Launch(const QString &iniFile) : defaults(iniFile), settings(defaults), app(settings, notifications)
    {
        app.rootAppeared();
    }

    UserDefaults defaults;
    Settings settings;
    NotificationDelegate notifications;
    Kithbook_2App app;
    OnboardingViewModel walkthrough{app, settings};
};
} // namespace

// The walkthrough: its pages, stepping through them, ending it, and the picture's size.
class TestOnboarding : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so no settings carry over.
    // Replacing the pointer deletes the previous folder from disk.
    void init() { m_folder = std::make_unique<QTemporaryDir>(); }

    void threePagesWithTheirTexts();
    void continueStepsForwardAndStopsAtTheLastPage();
    void swipingStraightToTheLastPageAndGettingStarted();
    void leavingEarlyShowsTheWalkthroughAgain();
    void pictureHeight_data();
    void pictureHeight();
    void everyPictureIsDrawnForBothAppearances();

private:
    // The path is the same throughout one test, which is what lets a second Launch see the first
    // one's settings.
    QString iniFile() const { return m_folder->filePath(u"defaults.ini"_s); }
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestOnboarding::threePagesWithTheirTexts()
{
    const QList<OnboardingScreen> pages = OnboardingViewModel::onboardingData();
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages[0].title, u"Welcome to \nKithbook"_s);
    QCOMPARE(pages[0].description, u"Stop forgetting names. Organize your precious friendships and relationships."_s);
    QCOMPARE(pages[0].imageName, u"kithbookLogoTransparent"_s);
    QCOMPARE(pages[1].title, u"Never Miss a Birthday and Organize Your Friend Groups"_s);
    QCOMPARE(pages[1].description, u"Set customized birthday reminders, and create logical friend groups."_s);
    QCOMPARE(pages[1].imageName, u"onboardScreen2"_s);
    QCOMPARE(pages[2].title, u"Stay Connected, \nBe Proactive"_s);
    QCOMPARE(pages[2].description,
             u"Set reminders to stay in touch. Create notes and record important details about friends. "_s);
    QCOMPARE(pages[2].imageName, u"onboardScreen3"_s);

    Launch launch(iniFile());
    const QVariantList shown = launch.walkthrough.pages();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[2].toMap().value(u"title"_s).toString(), pages[2].title);
}

void TestOnboarding::continueStepsForwardAndStopsAtTheLastPage()
{
    Launch launch(iniFile());
    QCOMPARE(launch.app.rootContent(), Kithbook_2App::RootContent::Onboarding);
    OnboardingViewModel &walkthrough = launch.walkthrough;
    QCOMPARE(walkthrough.selectedTab(), 0);
    walkthrough.continueToNextPage();
    QCOMPARE(walkthrough.selectedTab(), 1);
    walkthrough.continueToNextPage();
    QCOMPARE(walkthrough.selectedTab(), 2);
    walkthrough.continueToNextPage();
    QCOMPARE(walkthrough.selectedTab(), 2);
    // Swiping goes back as well; nothing turns to a page that is not there.
    walkthrough.setSelectedTab(0);
    QCOMPARE(walkthrough.selectedTab(), 0);
    // With three pages the valid indexes are 0 to 2; 3 and -1 are the nearest values outside and
    // leave page 0 selected.
    walkthrough.setSelectedTab(3);
    walkthrough.setSelectedTab(-1);
    QCOMPARE(walkthrough.selectedTab(), 0);
    QVERIFY(!launch.settings.onboardingShown());
}

void TestOnboarding::swipingStraightToTheLastPageAndGettingStarted()
{
    {
        Launch first(iniFile());
        first.walkthrough.setSelectedTab(2);
        // Two effects are checked: the running app leaves the walkthrough at once, and the stored
        // flag keeps it away later.
        first.walkthrough.getStarted();
        QVERIFY(!first.app.showOnboarding());
        QVERIFY(first.settings.onboardingShown());
        QCOMPARE(first.app.rootContent(), Kithbook_2App::RootContent::GroupList);
    }
    // The second pass shows that a launch which skips the walkthrough leaves the flag set.
    for (int later = 0; later < 2; ++later) {
        Launch next(iniFile());
        QCOMPARE(next.app.rootContent(), Kithbook_2App::RootContent::GroupList);
    }
}

void TestOnboarding::leavingEarlyShowsTheWalkthroughAgain()
{
    {
        Launch first(iniFile());
        first.walkthrough.continueToNextPage();
        first.walkthrough.continueToNextPage();
    }
    Launch next(iniFile());
    QCOMPARE(next.app.rootContent(), Kithbook_2App::RootContent::Onboarding);
    // The page reached, 2, is not remembered: a new launch starts at 0.
    QCOMPARE(next.walkthrough.selectedTab(), 0);
}

void TestOnboarding::pictureHeight_data()
{
    QTest::addColumn<qreal>("screenHeight");
    QTest::addColumn<qreal>("pictureHeight");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("568") << 568.0 << 300.0 << QStringList{u"Screen height: 568"_s};
    QTest::newRow("667") << 667.0 << 300.0 << QStringList{u"Screen height: 667"_s};
    // The step lies between 667 and 667.5: a height of 667 still gets 300 and a log line, 667.5
    // gets 400 and none.
    QTest::newRow("667.5") << 667.5 << 400.0 << QStringList{};
    QTest::newRow("844") << 844.0 << 400.0 << QStringList{};
    QTest::newRow("1200") << 1200.0 << 400.0 << QStringList{};
}

void TestOnboarding::pictureHeight()
{
    QFETCH(qreal, screenHeight);
    QFETCH(qreal, pictureHeight);
    QFETCH(QStringList, log);
    Launch launch(iniFile());
    LogCapture captured;
    launch.walkthrough.setScreenHeight(screenHeight);
    // Setting 568 a second time must add no second line to the log.
    launch.walkthrough.setScreenHeight(screenHeight);
    QCOMPARE(launch.walkthrough.pictureHeight(), pictureHeight);
    QCOMPARE(captured.lines, log);
}

void TestOnboarding::everyPictureIsDrawnForBothAppearances()
{
    for (const OnboardingScreen &page : OnboardingViewModel::onboardingData()) {
        for (const bool dark : {false, true}) {
            const QUrl source = OnboardingViewModel::pictureSource(page.imageName, dark);
            // A resource URL such as qrc:/a.svg has the path /a.svg, and QFile reaches the same
            // resource as :/a.svg.
            QVERIFY2(QFile::exists(u":"_s + source.path()), qPrintable(source.toString()));
        }
        QVERIFY(OnboardingViewModel::pictureSource(page.imageName, true)
                != OnboardingViewModel::pictureSource(page.imageName, false));
    }
}

QTEST_GUILESS_MAIN(TestOnboarding)
#include "tst_onboarding.moc"
