// The contact picker's address book: which source it lists and remembers, and what the sheet
// says while there is nothing to list, over vCard files of the test's own.
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "friends/ContactPickerViewModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using EmptyState = ContactPickerViewModel::EmptyState;

// Each test writes small vCard files, points a picker at one through its settings or by choosing
// it, waits for the reading to end, and compares the texts and counts shown. The picker reads in
// the background, so what is checked before waitForReading belongs to the loading state and what
// comes after it to the result.
class TestContactPickerViewModel : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests in the class, so file names must not clash. "gone.vcf" must never be
    // written here, because one row depends on its absence.
    QTemporaryDir m_folder;

    // Replaces a file of the same name, which lets a test change a source between two readings.
    // Returns an empty path if opening or writing fails. The file is closed on return, so the text
    // is on disk before a picker reads it.
    QString writeCards(const QString &name, const QByteArray &text)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            return {};
        return path;
    }

    static QByteArray card(const QByteArray &name)
    {
        return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\nEND:VCARD\r\n";
    }
    // Two cards that never end: the second begins where the first should have closed, and no END
    // follows either. They count as 2 entries that could not be read.
    static constexpr const char *kUnfinished = "BEGIN:VCARD\r\nFN:A\r\nBEGIN:VCARD\r\nFN:B\r\n";

    // Runs the event loop until loading ends, for at most ten seconds. On a timeout QVERIFY
    // records the failure and leaves only this helper, so the calling test goes on to its next
    // line.
    static void waitForReading(ContactPickerViewModel &picker)
    {
        QVERIFY(QTest::qWaitFor([&] { return !picker.addressBook()->isLoading(); }, 10000));
    }

private slots:
    // Sends the standard locations to test folders, away from the settings and data of the person
    // running the tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sourcesWithoutEntriesSayWhy_data()
    {
        QTest::addColumn<QString>("file"); // empty: none chosen; "-": one that is gone
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<EmptyState>("state");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("message"); // the whole message, or the start of it

        QTest::newRow("none chosen")
            << QString() << QByteArray() << EmptyState::Unchosen << u"Choose Your Contacts"_s
            << u"Pick the vCard file (.vcf) your contacts were exported to, or a folder of vCard files."_s;
        QTest::newRow("empty file") << u"empty.vcf"_s << QByteArray() << EmptyState::Empty << u"No Contacts"_s
                                    << u"“empty.vcf” holds no contacts."_s;
        // Entries were found but none was usable, so the state is Empty, as for an empty file, and
        // only the message tells the two apart by giving the count.
        QTest::newRow("no card can be read")
            << u"broken.vcf"_s << QByteArray(kUnfinished) << EmptyState::Empty << u"No Contacts"_s
            << u"No contact in “broken.vcf” could be read (2 entries could not be read)."_s;
        // Only the start of the message is given, up to the file's name; the wording that follows
        // is left open.
        QTest::newRow("file gone")
            << u"-"_s << QByteArray() << EmptyState::Unreadable << u"Can't Read These Contacts"_s << u"“gone.vcf”"_s;
        QTest::newRow("cards to list")
            << u"cards.vcf"_s << card("Anna Lee") << EmptyState::None << QString() << QString();
    }

    void sourcesWithoutEntriesSayWhy()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(EmptyState, state);
        QFETCH(QString, heading);
        QFETCH(QString, message);
        // A fresh settings folder for each row, so the source set by one row is not remembered in
        // the next.
        QTemporaryDir settingsFolder;
        UserDefaults defaults(settingsFolder.filePath(u"settings.ini"_s));
        Settings settings(defaults);
        if (file == u"-"_s)
            settings.setAddressBookSource(m_folder.filePath(u"gone.vcf"_s));
        else if (!file.isEmpty())
            settings.setAddressBookSource(writeCards(file, text));

        ContactPickerViewModel picker(settings);
        picker.open();
        // Checked before the event loop runs again. Otherwise the sheet could briefly show a
        // heading such as "No Contacts" before the file had been read.
        QCOMPARE(picker.emptyState(), EmptyState::None); // nothing is said while reading
        waitForReading(picker);
        QCOMPARE(picker.emptyState(), state);
        QCOMPARE(picker.emptyHeading(), heading);
        // Every string starts with an empty one, so the prefix check alone would accept any
        // message in the "cards to list" row. Comparing emptiness as well makes an empty
        // expectation mean no message.
        QVERIFY2(picker.emptyMessage().startsWith(message) && (message.isEmpty() == picker.emptyMessage().isEmpty()),
                 qPrintable(picker.emptyMessage()));
        // Stays empty even for "broken.vcf" with its 2 unreadable entries, because there the
        // message already gives the count. The notice is for a list that has something in it.
        QCOMPARE(picker.unreadableNotice(), QString());
    }

    void cardsThatCannotBeReadAreCountedOverTheList()
    {
        QTemporaryDir settingsFolder;
        UserDefaults defaults(settingsFolder.filePath(u"settings.ini"_s));
        Settings settings(defaults);
        // The unfinished cards stand between two good ones, so the reader has to recover at the
        // next BEGIN: "Good Two" must still be listed and the count of unreadable entries must be
        // 2.
        settings.setAddressBookSource(writeCards(u"some.vcf"_s, card("Good One") + kUnfinished + card("Good Two")));
        ContactPickerViewModel picker(settings);
        picker.open();
        waitForReading(picker);
        QCOMPARE(picker.entries()->rowCount(), 2);
        QCOMPARE(picker.emptyState(), EmptyState::None);
        QCOMPARE(picker.unreadableNotice(), u"2 entries could not be read"_s);
        QCOMPARE(picker.sourceText(), u"From “some.vcf”"_s);
        QCOMPARE(picker.loadingText(), u"Reading “some.vcf”…"_s);

        // Created after the reading has finished, so the single signal counted can come only from
        // the search text.
        QSignalSpy noMatches(&picker, &ContactPickerViewModel::noMatchesTextChanged);
        picker.entries()->setSearchText(u"Zed"_s);
        QCOMPARE(picker.entries()->rowCount(), 0);
        QCOMPARE(noMatches.count(), 1);
        QCOMPARE(picker.noMatchesText(), u"No contacts match “Zed”"_s);
    }

    void aChosenSourceIsRememberedAndReadAgainAtEveryOpening()
    {
        const QString settingsFile = m_folder.filePath(u"remembered.ini"_s);
        const QString first = writeCards(u"first.vcf"_s, card("Anna"));
        {
            // This block stands for a first run. Its picker and settings are destroyed at the
            // closing brace, so the later picker can learn the choice only from the settings file.
            UserDefaults defaults(settingsFile);
            Settings settings(defaults);
            ContactPickerViewModel picker(settings);
            picker.open();
            waitForReading(picker);
            QCOMPARE(picker.emptyState(), EmptyState::Unchosen);
            // Must leave the source as it was and not store an empty one.
            picker.choose(QString()); // a dialog closed without a choice
            QCOMPARE(picker.source(), QString());

            QSignalSpy sourceChanged(&picker, &ContactPickerViewModel::sourceChanged);
            // Choosing also starts the reading: the count below is reached without another call to
            // open().
            picker.choose(first);
            QCOMPARE(sourceChanged.count(), 1);
            QCOMPARE(picker.source(), first);
            waitForReading(picker);
            QCOMPARE(picker.addressBook()->count(), 1);
        }
        // A later start: the file is remembered, and what was added since is listed.
        QVERIFY(!writeCards(u"first.vcf"_s, card("Anna") + card("Bob")).isEmpty());
        UserDefaults defaults(settingsFile);
        Settings settings(defaults);
        ContactPickerViewModel picker(settings);
        // The remembered path is known from construction on, before open() has read anything.
        QCOMPARE(picker.source(), first);
        picker.open();
        waitForReading(picker);
        QCOMPARE(picker.addressBook()->count(), 2);

        QVERIFY(!writeCards(u"first.vcf"_s, card("Anna") + card("Bob") + card("Cleo")).isEmpty());
        // The same picker is opened a second time after its file has grown from two cards to
        // three. The count of 3 shows that open() reads the file again and does not keep the
        // earlier entries.
        picker.open();
        waitForReading(picker);
        QCOMPARE(picker.addressBook()->count(), 3);
    }
};

QTEST_GUILESS_MAIN(TestContactPickerViewModel)
#include "tst_contactpickerviewmodel.moc"
