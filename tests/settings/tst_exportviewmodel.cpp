// The settings page's exports: every friend to one vCard file, a batch per turn of the event
// loop with the progress reported between, and every birthday to one calendar file; what
// they say at the end, and that an export that fails writes nothing.
#include "common/Clock.h"
#include "platform/addressbook/AddressBookReading.h"
#include "settings/ExportViewModel.h"
#include "store/ContactEntity.h"
#include "support/TestPictures.h"
#include "support/TestStore.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <libical/ical.h>

using namespace Qt::StringLiterals;

// The tests save friends in a TestStore, export them through an ExportViewModel and judge the
// result by its signals, its status text and what lies on disk. Files are read back with the
// address book reader or libical and not compared byte for byte. An export can end inside the call
// or later from the event loop, so the waits differ from test to test.
class TestExportViewModel : public QObject
{
    Q_OBJECT

private:
    // A fixed time, so that nothing an export takes from the clock depends on the day of the run.
    const FixedClock m_clock{QDateTime(QDate(2026, 3, 3), QTime(10, 0))};

    // `count` saved friends named "Friend 0001"..., every third with a birthday, in reverse order.
    static void addFriends(TestStore &store, int count, const QByteArray &photo = {})
    {
        // Counting down makes the order of insertion the opposite of the order of names, so a file
        // that starts with Friend 0001 shows that the export sorts. The padding lets names sort as
        // text: 0010 comes after 0009, where 10 would come before 9.
        for (int i = count; i > 0; --i) {
            ContactEntity *contact = store.context().insertContact();
            contact->setId(QUuid::createUuid());
            contact->setName(u"Friend %1"_s.arg(i, 4, 10, QChar(u'0')));
            // The month stays within 1 to 12 and the day within 1 to 28, which is valid in any
            // month: friend 3 gets 4 April, friend 12 gets 13 January.
            if (i % 3 == 0)
                contact->setBirthday(QDateTime(QDate(1990, 1 + i % 12, 1 + i % 28), QTime(0, 0)));
            contact->setProfileImageData(photo);
        }
        QVERIFY(store.controller().save().ok());
    }

private slots:
    void friendsAreWrittenInBatchesWithProgress()
    {
        TestStore store;
        // Two full batches and a partial one. The texts below spell out 107, which ties them to a
        // batch of 50: changing kBatchSize means changing them too.
        const int count = 2 * ExportViewModel::kBatchSize + 7;
        addFriends(store, count, testpictures::jpeg(testpictures::scene({40, 40})));
        ExportViewModel exporter(store.context(), m_clock);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"friends.vcf"_s);

        QList<int> progress;
        // Connected before the export starts, so that the opening 0 is caught. The busy check
        // leaves out a change reported once the export is over, so 107 is not in the expected
        // list.
        connect(&exporter, &ExportViewModel::progressChanged, this, [&] {
            if (exporter.busy())
                progress.append(exporter.written());
        });
        QSignalSpy finished(&exporter, &ExportViewModel::finished);
        exporter.exportFriends(QUrl::fromLocalFile(path));
        QVERIFY(exporter.busy());
        QCOMPARE(exporter.total(), count);
        // Nothing reaches the file's place before the export is whole.
        QVERIFY(!QFile::exists(path));
        QVERIFY(finished.wait(10000));

        QCOMPARE(progress, (QList<int>{0, ExportViewModel::kBatchSize, 2 * ExportViewModel::kBatchSize}));
        QVERIFY(!exporter.busy());
        QVERIFY(!exporter.failed());
        QCOMPARE(exporter.statusText(), u"107 friends written to “friends.vcf”."_s);
        const AddressBookContents contents = readAddressBook(path);
        QCOMPARE(contents.entries.size(), count);
        QCOMPARE(contents.entries.constFirst().formattedName, u"Friend 0001"_s);
        QCOMPARE(contents.entries.constLast().formattedName, u"Friend 0107"_s);
        // The last friend belongs to the partial batch, and its picture must come through as well.
        QVERIFY(!contents.entries.constLast().photo.data().isEmpty());
    }

    // Closing the page while the worker writes waits for it, then drops the half-written file.
    void anExportDroppedMidwayLeavesNothing()
    {
        TestStore store;
        // Three batches, so that after the first there is still work left to drop.
        addFriends(store, 3 * ExportViewModel::kBatchSize, testpictures::jpeg(testpictures::scene({40, 40})));
        QTemporaryDir folder;
        {
            // The inner block ends the exporter's life while it is busy, and the folder is listed
            // only after its destructor has returned.
            ExportViewModel exporter(store.context(), m_clock);
            exporter.exportFriends(QUrl::fromLocalFile(folder.filePath(u"friends.vcf"_s)));
            QSignalSpy progress(&exporter, &ExportViewModel::progressChanged);
            QVERIFY(progress.wait(10000)); // the first batch is written, the next handed over
            QCOMPARE(exporter.written(), ExportViewModel::kBatchSize);
            QVERIFY(exporter.busy());
        }
        // Hidden files are listed too, so a temporary file under a dotted name would be noticed.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void whatAnExportSays_data()
    {
        QTest::addColumn<int>("friends");
        QTest::addColumn<bool>("birthdays");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("failed");

        QTest::newRow("one friend") << 1 << false << u"one.vcf"_s << u"1 friend written to “one.vcf”."_s << false;
        // Having nothing to export is not a failure: the status says so, failed() stays false and
        // no file appears.
        QTest::newRow("no friends") << 0 << false << u"none.vcf"_s << u"There are no friends to export yet."_s << false;
        // Only the start of the message is given here, as the test compares with startsWith;
        // whatever follows is left open.
        QTest::newRow("a folder that does not exist")
            << 2 << false << u"missing/friends.vcf"_s << u"“friends.vcf” can't be written"_s << true;
        // addFriends gives a birthday to every third friend, here numbers 3 and 6. With two
        // friends, as in the next row, nobody has one.
        QTest::newRow("birthdays of six friends, two with a birthday")
            << 6 << true << u"birthdays.ics"_s << u"2 birthdays written to “birthdays.ics”."_s << false;
        QTest::newRow("no birthdays")
            << 2 << true << u"birthdays.ics"_s << u"No friend has a birthday to export yet."_s << false;
    }

    void whatAnExportSays()
    {
        QFETCH(int, friends);
        QFETCH(bool, birthdays);
        QFETCH(QString, file);
        QFETCH(QString, status);
        QFETCH(bool, failed);

        TestStore store;
        addFriends(store, friends);
        ExportViewModel exporter(store.context(), m_clock);
        QTemporaryDir folder;
        QSignalSpy finished(&exporter, &ExportViewModel::finished);
        const QUrl url = QUrl::fromLocalFile(folder.filePath(file));
        if (birthdays)
            exporter.exportBirthdays(url);
        else
            exporter.exportFriends(url);
        // An export may have finished inside the call. The wait would then time out, since it
        // looks only for a new signal, so the spy is checked first.
        QVERIFY(!finished.isEmpty() || finished.wait(5000));
        QVERIFY2(exporter.statusText().startsWith(status), qPrintable(exporter.statusText()));
        QCOMPARE(exporter.failed(), failed);
        // Success is read from the expected text. “can't be written” does not contain “written
        // to”, so the failing row expects no file.
        const bool written = status.contains(u"written to"_s);
        QCOMPARE(QFile::exists(folder.filePath(file)), written);
        // The count can be fixed at 2 because a single row both exports birthdays and writes a
        // file. The parsed component belongs to the caller and has to be freed.
        if (written && birthdays) {
            QFile calendar(folder.filePath(file));
            QVERIFY(calendar.open(QIODevice::ReadOnly));
            icalcomponent *component = icalparser_parse_string(calendar.readAll().constData());
            QVERIFY(component);
            QCOMPARE(icalcomponent_count_components(component, ICAL_VEVENT_COMPONENT), 2);
            icalcomponent_free(component);
        }
    }

    void onlyLocalFilesAreWritten()
    {
        TestStore store;
        addFriends(store, 3);
        ExportViewModel exporter(store.context(), m_clock);
        QSignalSpy finished(&exporter, &ExportViewModel::finished);
        exporter.exportFriends(QUrl(u"https://example.com/friends.vcf"_s));
        // The refusal comes before exportFriends() returns, so the signal is counted without a
        // wait.
        QCOMPARE(finished.size(), 1);
        QVERIFY(exporter.failed());
        QCOMPARE(exporter.statusText(), u"Kithbook can only export to a file on this device."_s);
    }
};

QTEST_GUILESS_MAIN(TestExportViewModel)
#include "tst_exportviewmodel.moc"
