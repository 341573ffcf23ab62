// Address books from a vCard file or a folder of them: what is listed, what is counted as
// unreadable, the messages for sources that cannot be read, reading off the main thread with
// progress, and that reading leaves the source as it was.
#include "VCardFiles.h"
#include "friends/AddressBook.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTest>
#include <unistd.h>

namespace {

// Keeps the order of the entries, since the tests compare order as well as names.
QStringList namesOf(const QList<AddressBookEntry> &entries)
{
    QStringList names;
    for (const AddressBookEntry &entry : entries)
        names.append(entry.displayName());
    return names;
}

// Every file under `folder` with its size, modification time and contents' hash.
QStringList snapshot(const QString &folder)
{
    QStringList files;
    // Hidden and System bring in dot files and special files, so a stray file left by the reader
    // would show up as well.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QFile file(info.filePath());
        // Stays empty for folders and for files that cannot be opened; these are compared by path,
        // size and time alone.
        QByteArray hash;
        if (info.isFile() && file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        files.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(info.filePath())
                         .arg(info.size())
                         .arg(info.lastModified().toMSecsSinceEpoch())
                         .arg(QString::fromLatin1(hash)));
    }
    // QDirIterator promises no order, and two snapshots are compared entry by entry.
    files.sort();
    return files;
}

} // namespace

// Tests the reading at two levels. readAddressBook() is called directly where its contents, order,
// counts and messages matter, and returns when it is done. AddressBook reads in the background, so
// those tests call setSource() and wait for isLoading() to become false before they look at the
// results.
class TestAddressBook : public QObject
{
    Q_OBJECT

private:
    // A folder as a CardDAV sync tool leaves it, with files that are no cards beside them.
    QString makeVdir(VCardFiles &files)
    {
        const QString folder = files.folder() + QStringLiteral("/contacts");
        // The folders must exist first: VCardFiles::write() opens a file but makes no folders, and
        // its result is not checked here.
        QDir().mkpath(folder + QStringLiteral("/sub"));
        files.write(crlf(card("FN:Anna\n")), QStringLiteral("contacts/a1b2.vcf"));
        files.write(crlf(card("FN:Ben\n") + card("FN:Cleo\n")), QStringLiteral("contacts/c3d4.vcf"));
        files.write(crlf(card("FN:Dora\n")), QStringLiteral("contacts/UPPER.VCF"));
        // The length is given because the bytes contain NULs, at which a QByteArray made from the
        // bare literal would end.
        files.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), QStringLiteral("contacts/not-a-card.vcf"));
        files.write(QByteArray(), QStringLiteral("contacts/empty.vcf"));
        // There is no END:VCARD, so this is a card that never finishes.
        files.write(crlf("BEGIN:VCARD\nFN:Cut off\n"), QStringLiteral("contacts/cut.vcf"));
        files.write("My contacts", QStringLiteral("contacts/displayname"));
        files.write("#ff0000", QStringLiteral("contacts/color"));
        // Neither this file nor the nested one may be listed or counted as unreadable: dot files
        // and subfolders are passed over.
        files.write(crlf(card("FN:Hidden\n")), QStringLiteral("contacts/.hidden.vcf"));
        files.write(crlf(card("FN:Nested\n")), QStringLiteral("contacts/sub/nested.vcf"));
        return folder;
    }

private slots:
    // Sets the default locale before the first test, so that whatever follows it is the same on
    // every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void readsAFileInItsOrder()
    {
        VCardFiles files;
        const AddressBookContents contents =
            files.read(crlf(card("FN:Zoë\n") + card("FN:Anna\n") + "BEGIN:VCARD\nFN:Cut\n"));
        // Zoë stays ahead of Anna: readAddressBook() keeps the order of the file, and sorting is
        // seen only in AddressBook.
        QCOMPARE(namesOf(contents.entries), (QStringList{u"Zoë"_qs, u"Anna"_qs}));
        // The cut card is counted but sets no error message, which is kept for a source that
        // cannot be read at all.
        QCOMPARE(contents.unreadableCount, 1);
        QCOMPARE(contents.errorMessage, QString());
    }

    void readsAFolderOfCards()
    {
        VCardFiles files;
        // Dora comes first because her file is UPPER.VCF, and capitals sort before small letters
        // by character code. It also shows that the suffix is matched in either case.
        const AddressBookContents contents = readAddressBook(makeVdir(files));
        // Files in name order; not-a-card, empty and cut are one unreadable entry each.
        QCOMPARE(namesOf(contents.entries), (QStringList{"Dora", "Anna", "Ben", "Cleo"}));
        QCOMPARE(contents.unreadableCount, 3);
        QCOMPARE(contents.errorMessage, QString());
    }

    void readsAFolderOfTwentyThousandFiles()
    {
        VCardFiles files;
        const QString folder = files.folder() + QStringLiteral("/big");
        QVERIFY(QDir().mkpath(folder));
        constexpr int kFiles = 20000;
        for (int i = 0; i < kFiles; ++i) {
            // Padding to five digits, 7 becoming 00007, makes name order the same as number order,
            // which the checks on the first and last entry rely on.
            const QString name = QStringLiteral("big/%1.vcf").arg(i, 5, 10, QLatin1Char('0'));
            // Files 999, 1999 and so on up to 19999 are junk, 20 in all. That leaves 19980
            // entries, and the last readable one is 19998.
            const QByteArray bytes = i % 1000 == 999 ? QByteArray("\0\1\2 junk", 9)
                                                     : crlf(card("FN:Friend " + QByteArray::number(i) + "\n"));
            QVERIFY(!files.write(bytes, name).isEmpty());
        }
        for (int i = 0; i < 50; ++i)
            QVERIFY(!files.write("not a card", QStringLiteral("big/note%1.txt").arg(i)).isEmpty());

        QList<qint64> reported;
        ReadingProgress progress;
        // A wrong total puts -1 in the list and so fails the comparison at the end; the text files
        // must therefore not be part of the total. A report with `done` at 0 would be recorded
        // too, so the expected list also rules that out.
        progress.report = [&](qint64 done, qint64 total) {
            if (total != kFiles)
                reported.append(-1);
            else if (done % 5000 == 0)
                reported.append(done);
        };
        const AddressBookContents contents = readAddressBook(folder, progress);
        QCOMPARE(contents.entries.size(), kFiles - kFiles / 1000);
        QCOMPARE(contents.unreadableCount, kFiles / 1000);
        QCOMPARE(contents.entries.constFirst().formattedName, u"Friend 0"_qs);
        QCOMPARE(contents.entries.constLast().formattedName, u"Friend 19998"_qs);
        QCOMPARE(reported, (QList<qint64>{5000, 10000, 15000, 20000}));
    }

    void stopsWhenAskedTo()
    {
        VCardFiles files;
        QByteArray many;
        for (int i = 0; i < 100; ++i)
            many += card("FN:Friend " + QByteArray::number(i) + "\n");
        int asked = 0;
        ReadingProgress progress;
        // Only the tenth question is answered with yes, so a reader that carried on after it would
        // not be stopped again. The ten cards read by then are returned, not dropped.
        progress.stopRequested = [&] { return ++asked == 10; };
        QCOMPARE(readAddressBook(files.write(crlf(many)), progress).entries.size(), 10);
    }

    void sourcesThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");

        QTest::newRow("nothing chosen") << QString() << u"No address book has been chosen."_qs;
        QTest::newRow("missing file") << u"gone.vcf"_qs << u"“gone.vcf” can't be found."_qs;
        // The slash at the end is left out of the name in the message.
        QTest::newRow("missing folder") << u"gone/"_qs << u"“gone” can't be found."_qs;
        QTest::newRow("a socket, which is no file")
            << u"socket.vcf"_qs << u"“socket.vcf” is no file of contacts and can't be read."_qs;
    }

    void sourcesThatCannotBeRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);

        VCardFiles files;
        // A socket is no file to read, whoever runs the test.
        QLocalServer server;
        // Given a full path, the server makes its socket file at that place. It listens during
        // every row, but only the socket row reads it.
        QVERIFY(server.listen(files.folder() + QStringLiteral("/socket.vcf")));
        const AddressBookContents contents = readAddressBook(name.isEmpty() ? name : files.folder() + u'/' + name);
        QCOMPARE(contents.errorMessage, message);
        QVERIFY(contents.entries.isEmpty());
    }

    void filesWithoutPermission()
    {
        if (geteuid() == 0)
            QSKIP("permissions do not keep root from reading");
        VCardFiles files;
        const QString folder = makeVdir(files);
        QFile locked(folder + QStringLiteral("/a1b2.vcf"));
        QVERIFY(locked.setPermissions(QFileDevice::WriteOwner));
        const AddressBookContents inFolder = readAddressBook(folder);
        QCOMPARE(namesOf(inFolder.entries), (QStringList{"Dora", "Ben", "Cleo"}));
        // The three unreadable files of makeVdir() and the locked one. Within a folder such a file
        // only adds to the count; chosen as the source itself, it gives an error message.
        QCOMPARE(inFolder.unreadableCount, 4);
        QCOMPARE(readAddressBook(locked.fileName()).errorMessage,
                 u"“a1b2.vcf” can't be opened (Permission denied)."_qs);
        QVERIFY(QFile::setPermissions(folder, QFileDevice::WriteOwner));
        QCOMPARE(readAddressBook(folder).errorMessage, u"The folder “contacts” can't be opened."_qs);
        // Gives the rights back so that the temporary folder can be emptied and removed when the
        // test ends.
        QVERIFY(
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    void readsOffTheMainThreadSortedWithProgress()
    {
        VCardFiles files;
        QByteArray cards = card("FN:zoë\n") + card("FN:Émile\n") + card("FN:anna\n") + card("FN:Bob\n")
            + card("N:Ziegler;Carl;;;\n") + "BEGIN:VCARD\nFN:Cut\n";
        const QString path = files.write(crlf(cards), QStringLiteral("friends.vcf"));

        AddressBook book;
        // The spies are in place before setSource(), because the first signals come as soon as
        // reading starts.
        QSignalSpy loading(&book, &AddressBook::loadingChanged);
        QSignalSpy entries(&book, &AddressBook::entriesChanged);
        QSignalSpy progress(&book, &AddressBook::progressChanged);
        book.setSource(path);
        QVERIFY(book.isLoading());
        QCOMPARE(book.sourceName(), u"friends.vcf"_qs);
        QTRY_VERIFY(!book.isLoading());
        // Case and accents do not decide the order. By character code it would be Bob, Carl
        // Ziegler, anna, zoë, Émile. Carl has no FN, so his name is put together from N, given
        // name first.
        QCOMPARE(namesOf(book.entries()), (QStringList{"anna", "Bob", "Carl Ziegler", u"Émile"_qs, u"zoë"_qs}));
        QCOMPARE(book.count(), 5);
        QCOMPARE(book.unreadableCount(), 1);
        QCOMPARE(book.unreadableText(), u"1 entry could not be read"_qs);
        QCOMPARE(book.errorMessage(), QString());
        QCOMPARE(book.progress(), 1.0);
        QVERIFY(!progress.isEmpty());
        // Once when loading starts and once when it ends.
        QCOMPARE(loading.count(), 2);
        QCOMPARE(entries.count(), 2); // emptied when reading starts, filled when it ends

        // The slash must not leave the name empty. The test does not wait for this reading, so
        // `book` may be destroyed while it runs; declared after `files`, it goes before the folder
        // does.
        book.setSource(files.folder() + u'/');
        QCOMPARE(book.sourceName(), QFileInfo(files.folder()).fileName());
    }

    void unreadableTextCountsInWords()
    {
        VCardFiles files;
        AddressBook book;
        // A new BEGIN:VCARD also ends an unfinished card, so the three cut cards count as three
        // and not as one.
        book.setSource(files.write(
            crlf(card("FN:Good\n") + "BEGIN:VCARD\nFN:A\n" + "BEGIN:VCARD\nFN:B\n" + "BEGIN:VCARD\nFN:C\n")));
        QTRY_VERIFY(!book.isLoading());
        QCOMPARE(book.unreadableText(), u"3 entries could not be read"_qs);
        book.setSource(files.write(crlf(card("FN:Good\n"))));
        QTRY_VERIFY(!book.isLoading());
        // The count of the reading before must not linger when the new source has nothing
        // unreadable.
        QCOMPARE(book.unreadableText(), QString());
    }

    void aMissingSourceSaysSo()
    {
        VCardFiles files;
        AddressBook book;
        book.setSource(files.folder() + QStringLiteral("/gone.vcf"));
        QTRY_VERIFY(!book.isLoading());
        QCOMPARE(book.errorMessage(), u"“gone.vcf” can't be found."_qs);
        QCOMPARE(book.count(), 0);
    }

    void aNewSourceDropsTheReadingUnderWay()
    {
        VCardFiles files;
        QByteArray many;
        // More than 200 bytes a card makes over 4 MB, meant to keep the first reading busy while
        // the second source is set.
        for (int i = 0; i < 20000; ++i)
            many += card("FN:Old " + QByteArray::number(i) + "\nNOTE:" + QByteArray(200, 'x') + "\n");
        const QString large = files.write(crlf(many));
        const QString small = files.write(crlf(card("FN:New\n")));

        AddressBook book;
        book.setSource(large);
        // No events are handled between the two calls, so the first reading has had no chance to
        // deliver its entries through the event loop.
        book.setSource(small);
        QTRY_VERIFY(!book.isLoading());
        QCOMPARE(namesOf(book.entries()), QStringList{"New"});
        // Nothing of the first reading arrives later.
        QSignalSpy entries(&book, &AddressBook::entriesChanged);
        // qWait() keeps handling events, so a late result of the first reading would be delivered
        // now and counted by the spy.
        QTest::qWait(300);
        QCOMPARE(entries.count(), 0);
        QCOMPARE(namesOf(book.entries()), QStringList{"New"});
    }

    void readingLeavesTheSourceAsItWas()
    {
        VCardFiles files;
        const QString folder = makeVdir(files);
        // Taken once all files are written. Modification times are part of it, so even rewriting a
        // file with the same bytes would be noticed.
        const QStringList before = snapshot(files.folder());
        AddressBook book;
        book.setSource(folder);
        QTRY_VERIFY(!book.isLoading());
        book.setSource(folder + QStringLiteral("/c3d4.vcf"));
        QTRY_VERIFY(!book.isLoading());
        QCOMPARE(book.count(), 2);
        QCOMPARE(snapshot(files.folder()), before);
    }
};

// An application without a GUI is enough: the background reading needs an event loop but no
// windows.
QTEST_GUILESS_MAIN(TestAddressBook)
#include "tst_addressbook.moc"
