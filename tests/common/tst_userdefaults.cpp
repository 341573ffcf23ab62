/*
 * Checks that what is written through UserDefaults can be read back, both from the object that
 * wrote it and from a second one opened on the same ini file. init makes a fresh folder and path,
 * open() creates the objects, and cleanup removes the folder. Tests of persistence write inside an
 * inner block, so that the first object is destroyed before the second is opened. The remaining
 * checks cover absent keys, unusual keys and values, removal and the changed signal.
 */
#include "common/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Every test works on an ini file of its own in a temporary folder; "a new launch" is a
// new UserDefaults on the same file.
class TestUserDefaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missingKeys();
    void boolRoundTrip_data();
    void boolRoundTrip();
    void stringRoundTrip_data();
    void stringRoundTrip();
    void removeForgetsTheKey();
    void keysStayFlatAndDistinct();
    void removingAKeyLeavesLongerKeysAlone();
    void announcesEveryChange();

private:
    // The caller owns the object, and its lifetime stands for one run of the app: two calls give
    // two independent objects on one path.
    std::unique_ptr<UserDefaults> open() { return std::make_unique<UserDefaults>(m_iniFile); }

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_iniFile;
};

void TestUserDefaults::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // Only the path is set here; the test's own writes have to bring the file into being.
    m_iniFile = m_folder->filePath(u"defaults.ini"_s);
}

void TestUserDefaults::cleanup()
{
    // The test function has returned by now, so its local UserDefaults objects are gone before the
    // folder is deleted with its contents.
    m_folder.reset();
}

void TestUserDefaults::missingKeys()
{
    const auto defaults = open();
    QVERIFY(!defaults->contains(u"onboardingShown"_s));
    // An absent flag and a stored false read the same through boolForKey; only contains tells them
    // apart. For strings, stringForKey makes that distinction with nullopt, while stringOrEmpty
    // gives it up.
    QCOMPARE(defaults->boolForKey(u"onboardingShown"_s), false);
    QCOMPARE(defaults->stringForKey(u"launchContactId"_s), std::nullopt);
    QCOMPARE(defaults->stringOrEmpty(u"launchContactId"_s), QString());
    // Asking does not create anything.
    QVERIFY(!defaults->contains(u"launchContactId"_s));
}

void TestUserDefaults::boolRoundTrip_data()
{
    QTest::addColumn<bool>("value");
    QTest::newRow("true") << true;
    QTest::newRow("false") << false;
}

void TestUserDefaults::boolRoundTrip()
{
    QFETCH(bool, value);
    {
        const auto defaults = open();
        // Writing the opposite value first turns the next call into an overwrite. In the row for
        // false, a true left behind by the first write would be noticed.
        defaults->setBool(u"onboardingShown"_s, !value);
        defaults->setBool(u"onboardingShown"_s, value);
        QVERIFY(defaults->contains(u"onboardingShown"_s));
        QCOMPARE(defaults->boolForKey(u"onboardingShown"_s), value);
    }
    const auto relaunched = open();
    // Needed for the row with false: if the value had been lost, boolForKey would still return
    // false and the next check would pass.
    QVERIFY(relaunched->contains(u"onboardingShown"_s));
    QCOMPARE(relaunched->boolForKey(u"onboardingShown"_s), value);
}

void TestUserDefaults::stringRoundTrip_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("sort order") << u"custom"_s;
    QTest::newRow("identifier") << u"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"_s;
    QTest::newRow("empty") << QString(u""_s);
    // In an ini file QSettings reads an unquoted comma as a list separator, so this text could
    // come back as two items instead of one string.
    QTest::newRow("comma") << u"default,custom"_s;
    // QSettings marks serialised values with a leading @ in the file. Text that merely looks like
    // such a value has to come back as the same text.
    QTest::newRow("looks like a stored variant") << u"@Variant(\\0\\0\\0\\x1)"_s;
    QTest::newRow("looks like a byte array") << u"@ByteArray(x)"_s;
    QTest::newRow("ini syntax") << u"[General]\nkey=value ; comment"_s;
    // Spaces at the ends of an unquoted ini value are dropped on reading, so they survive only if
    // the value is quoted or escaped.
    QTest::newRow("spaces at the ends") << u"  padded  "_s;
    QTest::newRow("quotes and backslashes") << u"\"quoted\" \\back\\"_s;
    QTest::newRow("unicode") << u"Zo\u00EB \U0001F382 \u05E9\u05DC\u05D5\u05DD e\u0301"_s;
    QTest::newRow("the text true") << u"true"_s;
}

void TestUserDefaults::stringRoundTrip()
{
    QFETCH(QString, value);
    const QString key = u"launchContactId"_s;
    {
        const auto defaults = open();
        defaults->setString(key, value);
        QCOMPARE(defaults->stringForKey(key), std::optional<QString>(value));
    }
    const auto relaunched = open();
    QVERIFY(relaunched->contains(key));
    const std::optional<QString> stored = relaunched->stringForKey(key);
    // QVERIFY leaves the function on failure, so the optional is not dereferenced when the key was
    // lost.
    QVERIFY(stored.has_value());
    QCOMPARE(*stored, value);
    QCOMPARE(relaunched->stringOrEmpty(key), value);
}

void TestUserDefaults::removeForgetsTheKey()
{
    {
        const auto defaults = open();
        defaults->setString(u"launchContactId"_s, u"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"_s);
        defaults->setBool(u"onboardingShown"_s, true);
        defaults->remove(u"launchContactId"_s);
        QVERIFY(!defaults->contains(u"launchContactId"_s));
        QCOMPARE(defaults->stringForKey(u"launchContactId"_s), std::nullopt);
        // Removing what is not there is harmless.
        defaults->remove(u"launchContactId"_s);
        defaults->remove(u"neverWritten"_s);
        // Three removals have happened by now, two of them for keys that were absent; the
        // unrelated flag must have outlived them all.
        QVERIFY(defaults->boolForKey(u"onboardingShown"_s));
    }
    const auto relaunched = open();
    QVERIFY(!relaunched->contains(u"launchContactId"_s));
    QVERIFY(relaunched->boolForKey(u"onboardingShown"_s));
}

// QSettings on its own collapses repeated slashes and drops those at the ends, so "/a/b/" and
// "a/b" would be one key. The entry that looks escaped catches another collision: if slashes were
// escaped but percent signs were not, it would meet the key it resembles. The last two entries
// differ only in case.
void TestUserDefaults::keysStayFlatAndDistinct()
{
    // Each key gets a value of its own; keys that QSettings would read as paths, groups or
    // ini syntax must neither collide nor nest.
    const QList<std::pair<QString, QString>> entries{
        {u"contactSortOrderPreference"_s, u"plain"_s},
        {u"contactSortOrderPreferencex-kithbook://ABC/GroupEntity/p3"_s, u"custom"_s},
        {u"contactSortOrderPreferencex-kithbook://ABC/GroupEntity/p4"_s, u"default"_s},
        {u"contactSortOrderPreferencex-kithbook://ABC/GroupEntity"_s, u"parent"_s},
        {u"contactSortOrderPreferencex-kithbook:/ABC/GroupEntity/p3"_s, u"one slash"_s},
        {u"contactSortOrderPreferencex-kithbook:ABC/GroupEntity/p3"_s, u"no slash"_s},
        {u"contactSortOrderPreferencex-kithbook%3A%2F%2FABC%2FGroupEntity%2Fp3"_s, u"looks escaped"_s},
        {u"a/b"_s, u"a slash b"_s},
        {u"a"_s, u"a"_s},
        {u"a\\b"_s, u"a backslash b"_s},
        {u"/a/b/"_s, u"slashes at the ends"_s},
        {u"General/a"_s, u"general group"_s},
        {u"key=value"_s, u"equals"_s},
        {u"key;comment"_s, u"semicolon"_s},
        {u"[section]"_s, u"brackets"_s},
        {u" spaced key "_s, u"spaces"_s},
        {u"100%"_s, u"percent"_s},
        {u"Sch\u00FCssel \U0001F511"_s, u"unicode"_s},
        {u"onboardingshown"_s, u"lower case"_s},
        {u"onboardingShown"_s, u"camel case"_s},
    };
    {
        const auto defaults = open();
        for (const auto &[key, value] : entries)
            defaults->setString(key, value);
        // Reading starts only after the last write. If two keys shared a slot, the earlier one
        // would now return the later one's value.
        for (const auto &[key, value] : entries)
            QCOMPARE(defaults->stringForKey(key), std::optional<QString>(value));
    }
    const auto relaunched = open();
    for (const auto &[key, value] : entries) {
        const std::optional<QString> stored = relaunched->stringForKey(key);
        // The message names the key, since one loop covers the whole list.
        QVERIFY2(stored.has_value(), qPrintable(key));
        QCOMPARE(*stored, value);
    }
}

// QSettings::remove also deletes whatever lies below a key, so plain use of it on "a" would take
// "a/b" along. The keys here are chosen so that one is the beginning of another.
void TestUserDefaults::removingAKeyLeavesLongerKeysAlone()
{
    const QString prefix = u"contactSortOrderPreference"_s;
    const QString groupKey = prefix + u"x-kithbook://ABC/GroupEntity/p3"_s;
    {
        const auto defaults = open();
        defaults->setString(u"a"_s, u"1"_s);
        defaults->setString(u"a/b"_s, u"2"_s);
        defaults->setString(prefix, u"custom"_s);
        defaults->setString(groupKey, u"custom"_s);
        defaults->setString(prefix + u"x-kithbook://ABC/GroupEntity/p4"_s, u"default"_s);

        defaults->remove(u"a"_s);
        // This key was never written; it is only the common beginning of the p3 and p4 keys.
        // Removing it must leave p3 in place, and p4 goes only through its own removal in the next
        // line.
        defaults->remove(prefix + u"x-kithbook://ABC/GroupEntity"_s);
        defaults->remove(prefix + u"x-kithbook://ABC/GroupEntity/p4"_s);
    }
    const auto relaunched = open();
    QVERIFY(!relaunched->contains(u"a"_s));
    QCOMPARE(relaunched->stringOrEmpty(u"a/b"_s), u"2"_s);
    QCOMPARE(relaunched->stringOrEmpty(prefix), u"custom"_s);
    QCOMPARE(relaunched->stringOrEmpty(groupKey), u"custom"_s);
    QVERIFY(!relaunched->contains(prefix + u"x-kithbook://ABC/GroupEntity/p4"_s));
}

void TestUserDefaults::announcesEveryChange()
{
    const auto defaults = open();
    // The spy records only what is emitted after it is attached, so it has to come before the
    // first write.
    QSignalSpy spy(defaults.get(), &UserDefaults::changed);
    const QString groupKey = u"contactSortOrderPreferencex-kithbook://ABC/GroupEntity/p3"_s;

    defaults->setBool(u"onboardingShown"_s, true);
    defaults->setString(groupKey, u"custom"_s);
    // This key was never set, yet its removal is announced as well, which is why four signals are
    // expected.
    defaults->remove(u"launchContactId"_s);
    defaults->remove(groupKey);

    QCOMPARE(spy.count(), 4);
    QCOMPARE(spy.at(0).at(0).toString(), u"onboardingShown"_s);
    // The signal carries the key just as the caller passed it, slashes included, so a listener can
    // compare it with its own key directly.
    QCOMPARE(spy.at(1).at(0).toString(), groupKey);
    QCOMPARE(spy.at(2).at(0).toString(), u"launchContactId"_s);
    QCOMPARE(spy.at(3).at(0).toString(), groupKey);

    // A listener already sees the new value when told.
    bool seen = false;
    // Sender and receiver live in the same thread, so the lambda runs inside setString, before
    // that call returns. The value must therefore be stored before the signal is emitted.
    connect(defaults.get(), &UserDefaults::changed, this, [&](const QString &key) {
        if (key == u"sortOrderPreference"_s)
            seen = defaults->stringOrEmpty(key) == u"custom"_s;
    });
    defaults->setString(u"sortOrderPreference"_s, u"custom"_s);
    QVERIFY(seen);
}

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
