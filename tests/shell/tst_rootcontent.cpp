/*
 * Checks which of three root screens the app shows: the friend profile, the walkthrough or the
 * group list. The notification delegate's contact identifier decides first, then showOnboarding,
 * and the group list is left when neither applies. rootAppeared() makes the walkthrough decision
 * from the stored flag, and contentViewAppeared() moves a stored launch identifier into the
 * delegate, so tests that need both call them in that order. Launches within a test share one
 * settings file, and signal spies count the changes of screen.
 */
#include "shell/Kithbook_2App.h"
#include "reminders/NotificationDelegate.h"
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "common/Uuid.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The tests write these keys straight through UserDefaults, past Settings, so the texts must match
// the keys the app reads.
const QString kOnboardingShown = u"onboardingShown"_s;
const QString kLaunchContactId = u"launchContactId"_s;
const QUuid kFriend(0x6ba7b810, 0x9dad, 0x11d1, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8);
const QUuid kOtherFriend(0x1b4e28ba, 0x2fa1, 0x11d2, 0x88, 0x3f, 0xb9, 0xa7, 0x61, 0xbd, 0xe3, 0xfb);

// One launch of the program: its settings (on a file that outlives the launch), its
// notification delegate and the application entry, as main() wires them.
struct Launch
{
    // defaults, settings and notifications must be declared ahead of app, whose constructor
    // receives the last two; members are built in declaration order whatever this list says.
    // rootAppeared() is left to the tests, so the state before it can be examined.
    explicit Launch(const QString &iniFile) : defaults(iniFile), settings(defaults), app(settings, notifications) {}

    UserDefaults defaults;
    Settings settings;
    NotificationDelegate notifications;
    Kithbook_2App app;
};
} // namespace

using Root = Kithbook_2App::RootContent;

class TestRootContent : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void groupListUntilTheRootAppears();
    void walkthroughOnFirstLaunchOnly();
    void walkthroughFollowsTheStoredFlag_data();
    void walkthroughFollowsTheStoredFlag();
    void profileTakesPrecedence_data();
    void profileTakesPrecedence();
    void launchIdentifierOpensTheProfileOnce_data();
    void launchIdentifierOpensTheProfileOnce();
    void unusableLaunchIdentifierIsDropped_data();
    void unusableLaunchIdentifierIsDropped();
    void noLaunchIdentifierChangesNothing();

private:
    std::unique_ptr<Launch> launch() { return std::make_unique<Launch>(m_iniFile); }
    // What an earlier launch left in the settings: the walkthrough done and `stored`
    // under "launchContactId".
    void leaveLaunchIdentifier(const QString &stored)
    {
        UserDefaults earlier(m_iniFile);
        // Without the flag rootAppeared() would pick the walkthrough, and the group list expected
        // once the profile is closed would not be underneath.
        earlier.setBool(kOnboardingShown, true);
        earlier.setString(kLaunchContactId, stored);
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_iniFile;
};

void TestRootContent::init()
{
    // Runs before each data row as well, so a row does not find settings written by another.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_iniFile = m_folder->filePath(u"defaults.ini"_s);
}

void TestRootContent::cleanup()
{
    m_folder.reset();
}

void TestRootContent::groupListUntilTheRootAppears()
{
    const auto first = launch();
    QVERIFY(!first->defaults.contains(kOnboardingShown));
    QCOMPARE(first->app.onboardingShown(), false);
    QCOMPARE(first->app.showOnboarding(), false);
    // The flag is missing, yet the walkthrough is not shown: showOnboarding starts false, and it
    // is rootAppeared() that raises it.
    QCOMPARE(first->app.rootContent(), Root::GroupList);
}

void TestRootContent::walkthroughOnFirstLaunchOnly()
{
    {
        const auto first = launch();
        QSignalSpy rootChanged(&first->app, &Kithbook_2App::rootContentChanged);
        QSignalSpy shownChanged(&first->app, &Kithbook_2App::onboardingShownChanged);

        first->app.rootAppeared();
        QCOMPARE(first->app.showOnboarding(), true);
        QCOMPARE(first->app.rootContent(), Root::Onboarding);
        QCOMPARE(rootChanged.count(), 1);

        // The walkthrough finishes: it records the flag and leaves.
        first->defaults.setBool(kOnboardingShown, true);
        QCOMPARE(shownChanged.count(), 1);
        QCOMPARE(first->app.onboardingShown(), true);
        // Storing the flag does not switch the screen; that follows showOnboarding, so it takes
        // setShowOnboarding(false) to reach the group list.
        QCOMPARE(first->app.rootContent(), Root::Onboarding);
        first->app.setShowOnboarding(false);
        QCOMPARE(first->app.rootContent(), Root::GroupList);
        // One change into the walkthrough and one out of it; storing the flag added none.
        QCOMPARE(rootChanged.count(), 2);

        // Other settings do not announce onboardingShown.
        first->defaults.setString(u"sortOrderPreference"_s, u"custom"_s);
        QCOMPARE(shownChanged.count(), 1);
    }
    // The first launch was destroyed with its block, so these read the flag from the file. The
    // second pass shows that the first left it in place.
    for (int later = 0; later < 2; ++later) {
        const auto next = launch();
        QCOMPARE(next->app.onboardingShown(), true);
        next->app.rootAppeared();
        QCOMPARE(next->app.showOnboarding(), false);
        QCOMPARE(next->app.rootContent(), Root::GroupList);
    }
}

void TestRootContent::walkthroughFollowsTheStoredFlag_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: key missing
    QTest::addColumn<Root>("root");

    QTest::newRow("missing") << QVariant() << Root::Onboarding;
    QTest::newRow("false") << QVariant(false) << Root::Onboarding;
    QTest::newRow("true") << QVariant(true) << Root::GroupList;
}

void TestRootContent::walkthroughFollowsTheStoredFlag()
{
    QFETCH(QVariant, stored);
    QFETCH(Root, root);
    // An invalid variant means the file is not written beforehand, which keeps a missing key
    // distinct from a stored false.
    if (stored.isValid()) {
        UserDefaults earlier(m_iniFile);
        earlier.setBool(kOnboardingShown, stored.toBool());
    }
    const auto next = launch();
    next->app.rootAppeared();
    QCOMPARE(next->app.rootContent(), root);
    QCOMPARE(next->app.showOnboarding(), root == Root::Onboarding);
}

void TestRootContent::profileTakesPrecedence_data()
{
    QTest::addColumn<bool>("onboardingShown");
    QTest::addColumn<Root>("underneath");

    QTest::newRow("over the walkthrough") << false << Root::Onboarding;
    QTest::newRow("over the group list") << true << Root::GroupList;
}

void TestRootContent::profileTakesPrecedence()
{
    QFETCH(bool, onboardingShown);
    QFETCH(Root, underneath);

    const auto running = launch();
    // Stored before rootAppeared(), which reads it: false gives the walkthrough underneath, true
    // the group list.
    running->defaults.setBool(kOnboardingShown, onboardingShown);
    running->app.rootAppeared();
    QCOMPARE(running->app.rootContent(), underneath);

    QSignalSpy rootChanged(&running->app, &Kithbook_2App::rootContentChanged);
    // A reminder is tapped.
    running->notifications.didReceiveResponse({{u"contactId"_s, uuidText(kFriend).toLower()}}, [] {});
    QCOMPARE(running->app.rootContent(), Root::FriendProfile);
    QCOMPARE(running->notifications.contactId(), kFriend);
    QCOMPARE(rootChanged.count(), 1);

    // The walkthrough's own state is untouched underneath the profile.
    QCOMPARE(running->app.showOnboarding(), underneath == Root::Onboarding);
    // Flipped here and flipped back below, for example true, false, true over the walkthrough. The
    // profile has to stay on top meanwhile, and the original value is needed again because
    // dismissing must reveal `underneath`.
    running->app.setShowOnboarding(!running->app.showOnboarding());
    QCOMPARE(running->app.rootContent(), Root::FriendProfile);
    running->app.setShowOnboarding(!running->app.showOnboarding());

    // Drops whatever the flips may have emitted, so the count after dismissing stands for that
    // step alone.
    rootChanged.clear();
    running->app.dismissProfile();
    QVERIFY(running->notifications.contactId().isNull());
    QCOMPARE(running->app.rootContent(), underneath);
    QCOMPARE(rootChanged.count(), 1);
}

void TestRootContent::launchIdentifierOpensTheProfileOnce_data()
{
    QTest::addColumn<QString>("stored");

    QTest::newRow("upper case") << uuidText(kFriend);
    QTest::newRow("lower case") << uuidText(kFriend).toLower();
}

void TestRootContent::launchIdentifierOpensTheProfileOnce()
{
    QFETCH(QString, stored);
    leaveLaunchIdentifier(stored);

    const auto running = launch();
    running->app.rootAppeared();
    // Created after rootAppeared(), so the one change counted is the step from group list to
    // profile.
    QSignalSpy rootChanged(&running->app, &Kithbook_2App::rootContentChanged);

    running->app.contentViewAppeared();
    QCOMPARE(running->app.rootContent(), Root::FriendProfile);
    QCOMPARE(running->notifications.contactId(), kFriend);
    QCOMPARE(rootChanged.count(), 1);
    QVERIFY(!running->defaults.contains(kLaunchContactId));
    // A second reader on the same file checks that the removal is visible outside the running
    // launch's own object.
    QVERIFY(!UserDefaults(m_iniFile).contains(kLaunchContactId));

    running->app.dismissProfile();
    QCOMPARE(running->app.rootContent(), Root::GroupList);

    // The group list comes on screen again: the identifier was taken once and is gone.
    rootChanged.clear();
    running->app.contentViewAppeared();
    QCOMPARE(running->app.rootContent(), Root::GroupList);
    QVERIFY(running->notifications.contactId().isNull());
    QCOMPARE(rootChanged.count(), 0);

    // Nor does it come back on the next launch.
    const auto next = launch();
    next->app.rootAppeared();
    next->app.contentViewAppeared();
    QVERIFY(next->notifications.contactId().isNull());
    QCOMPARE(next->app.rootContent(), Root::GroupList);
}

void TestRootContent::unusableLaunchIdentifierIsDropped_data()
{
    QTest::addColumn<QString>("stored");

    QTest::newRow("empty") << QString(u""_s);
    QTest::newRow("word") << u"friend"_s;
    QTest::newRow("braces") << u"{"_s + uuidText(kFriend) + u"}"_s;
    QTest::newRow("trailing space") << uuidText(kFriend) + u" "_s;
    // The value still has its 32 hex digits; the hyphens are part of the accepted form.
    QTest::newRow("no hyphens") << uuidText(kFriend).remove(u'-');
    QTest::newRow("store URI") << u"x-kithbook://ABC/ContactEntity/p3"_s;
}

void TestRootContent::unusableLaunchIdentifierIsDropped()
{
    QFETCH(QString, stored);
    leaveLaunchIdentifier(stored);

    const auto running = launch();
    running->app.rootAppeared();
    running->app.contentViewAppeared();
    QVERIFY(running->notifications.contactId().isNull());
    QCOMPARE(running->app.rootContent(), Root::GroupList);
    // The key goes even though its text was refused, so a bad value is not tried again on the next
    // launch.
    QVERIFY(!running->defaults.contains(kLaunchContactId));
    QVERIFY(!UserDefaults(m_iniFile).contains(kLaunchContactId));
}

void TestRootContent::noLaunchIdentifierChangesNothing()
{
    {
        UserDefaults earlier(m_iniFile);
        earlier.setBool(kOnboardingShown, true);
    }
    const auto running = launch();
    running->app.rootAppeared();
    // A reminder tapped before the group list came on screen stays shown.
    running->notifications.setContactId(kOtherFriend);

    QSignalSpy rootChanged(&running->app, &Kithbook_2App::rootContentChanged);
    // Counts settings changes: with no stored identifier, contentViewAppeared() must announce
    // none.
    QSignalSpy defaultsChanged(&running->defaults, &UserDefaults::changed);
    running->app.contentViewAppeared();
    // An absent launch identifier is not treated as a null one; otherwise the call would close the
    // profile already open.
    QCOMPARE(running->notifications.contactId(), kOtherFriend);
    QCOMPARE(running->app.rootContent(), Root::FriendProfile);
    QCOMPARE(rootChanged.count(), 0);
    QCOMPARE(defaultsChanged.count(), 0);
}

QTEST_GUILESS_MAIN(TestRootContent)
#include "tst_rootcontent.moc"
