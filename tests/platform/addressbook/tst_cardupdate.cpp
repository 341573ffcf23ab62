// A friend written into a card another application keeps: Kithbook's fields replace theirs,
// and everything Kithbook has no field for stays byte for byte, in the card's own version.
#include "platform/addressbook/AddressBookReading.h"
#include "platform/addressbook/CardUpdate.h"
#include "platform/addressbook/VCardWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// As a phone's contacts app keeps a card: 3.0, a UID of its own, two of everything, a
// folded line of its own property, Apple's labelled relations.
const QByteArray kTheirCard = "BEGIN:VCARD\r\n"
                              "VERSION:3.0\r\n"
                              "PRODID:-//Apple Inc.//iPhone OS 17//EN\r\n"
                              "UID:4F2C-AB19-phone\r\n"
                              "N:Berg;Ann;;;\r\n"
                              "FN:Ann Berg\r\n"
                              "TEL;TYPE=CELL:+49 170 1111\r\n"
                              "TEL;TYPE=WORK:+49 30 2222\r\n"
                              "EMAIL;TYPE=HOME:ann@old.example\r\n"
                              "EMAIL;TYPE=WORK:ann@work.example\r\n"
                              "URL:https://ann.example\r\n"
                              "IMPP;X-SERVICE-TYPE=Signal:signal:+491701111\r\n"
                              "X-SOCIALPROFILE;TYPE=mastodon:https://social.example/@ann_berg_with_a_rather_long\r\n"
                              " _handle_that_folds\r\n"
                              "RELATED;TYPE=friend:Dora\r\n"
                              "item1.X-ABRELATEDNAMES:Old Spouse\r\n"
                              "item1.X-ABLabel:_$!<Spouse>!$_\r\n"
                              "item2.X-ABRELATEDNAMES:Carl\r\n"
                              "item2.X-ABLabel:_$!<Friend>!$_\r\n"
                              "NOTE:old note\r\n"
                              "CATEGORIES:Old Group\r\n"
                              "X-KITHBOOK-HOBBIES:Old hobby\r\n"
                              "END:VCARD\r\n";

// The friend the tests write. Her values differ from those in kTheirCard, so a replaced field can
// be told from a kept one, and her fixed id makes two writings comparable byte for byte.
FriendCard anna()
{
    FriendCard card;
    card.id = QUuid(u"{6f1a1c2e-8d3b-4c57-9a0e-2b7d5e4f1a23}"_s);
    card.name = u"Anna Berg"_s;
    card.phone = u"+49 170 9999"_s;
    card.email = u"anna@new.example"_s;
    card.spouse = u"Ben"_s;
    card.note = u"new note"_s;
    card.groupName = u"Family"_s;
    card.extras.hobbies = u"Chess"_s;
    return card;
}

// Reads a card through the import's own reader, which takes a file name, hence the temporary
// folder. It ends the program with qFatal on failure, because the QVERIFY and QCOMPARE macros
// return without a value and so cannot be used in a function that returns an entry.
AddressBookEntry readBack(const QByteArray &card)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"card.vcf"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write(card) != card.size())
        qFatal("card not written");
    // Closing writes out what QFile still buffers; without it the reader could find a short file.
    file.close();
    const AddressBookContents contents = readAddressBook(file.fileName());
    if (contents.entries.size() != 1)
        qFatal("card not read back: %s", qPrintable(contents.errorMessage));
    return contents.entries.first();
}

} // namespace

// Checks updatedCard, which takes the text of an existing card and a friend and returns the new
// card text. The tests look at the result in two ways: as bytes, for what must survive or
// disappear, and as an entry read back, for what an address book would make of it. Together they
// hold it to three rules: foreign properties stay untouched, a second writing changes nothing, and
// the card keeps its version.
class TestCardUpdate : public QObject
{
    Q_OBJECT

private slots:
    void whatKithbookHasNoFieldForStaysAsWritten()
    {
        const QByteArray updated = updatedCard(kTheirCard, anna());
        // The line breaks at both ends make each search match whole lines, so a kept property may
        // not gain a parameter or lose its fold. The work phone and e-mail are the second of their
        // kind, and stay although the first ones are replaced.
        for (const QByteArray &kept :
             {QByteArray("\r\nUID:4F2C-AB19-phone\r\n"), QByteArray("\r\nTEL;TYPE=WORK:+49 30 2222\r\n"),
              QByteArray("\r\nEMAIL;TYPE=WORK:ann@work.example\r\n"), QByteArray("\r\nURL:https://ann.example\r\n"),
              QByteArray("\r\nIMPP;X-SERVICE-TYPE=Signal:signal:+491701111\r\n"),
              QByteArray("\r\nX-SOCIALPROFILE;TYPE=mastodon:https://social.example/@ann_berg_with_a_"
                         "rather_long\r\n _handle_that_folds\r\n"),
              QByteArray("\r\nRELATED;TYPE=friend:Dora\r\n"),
              QByteArray("\r\nitem2.X-ABRELATEDNAMES:Carl\r\nitem2.X-ABLabel:_$!<Friend>!$_\r\n")})
            QVERIFY2(updated.contains(kept), kept.constData());
        // Replaced: the fields Kithbook keeps, and the first of each phone, e-mail, address.
        for (const QByteArray &gone :
             {QByteArray("Ann Berg"), QByteArray("+49 170 1111"), QByteArray("ann@old.example"),
              QByteArray("Old Spouse"), QByteArray("old note"), QByteArray("Old Group"), QByteArray("Old hobby"),
              QByteArray("iPhone OS"), QByteArray("urn:uuid:")})
            QVERIFY2(!updated.contains(gone), gone.constData());
        QCOMPARE(updated.count("\r\nVERSION:3.0\r\n"), 1);
        // Together with the line above: the one VERSION is theirs, and no second one was added
        // with the friend's fields.
        QCOMPARE(updated.count("VERSION"), 1);
        // The card keeps its own UID. Anna's id must not appear as a second one, which is also why
        // "urn:uuid:" is among the texts that must be gone.
        QCOMPARE(updated.count("\r\nUID:"), 1);
        QVERIFY(updated.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\n"));
        QVERIFY(updated.endsWith("\r\nEND:VCARD\r\n"));

        const AddressBookEntry entry = readBack(updated);
        QCOMPARE(entry.formattedName, u"Anna Berg"_s);
        // The new number takes the place of the first one, ahead of the work number that was kept,
        // so it is still the one an import would pick.
        QCOMPARE(entry.phoneNumbers, (QStringList{u"+49 170 9999"_s, u"+49 30 2222"_s}));
        QCOMPARE(entry.emailAddresses, (QStringList{u"anna@new.example"_s, u"ann@work.example"_s}));
        QCOMPARE(entry.note, u"new note"_s);
        // Stops the test here if the card has no Kithbook properties, before the next line
        // dereferences them.
        QVERIFY(entry.kithbook);
        QCOMPARE(entry.kithbook->hobbies, u"Chess"_s);
        // The spouse is found under the same label their card used; the check after it makes sure
        // the old name is not left beside the new one under any label.
        QVERIFY(entry.relatedNames.contains(RelatedName{u"_$!<Spouse>!$_"_s, u"Ben"_s}));
        QVERIFY(!std::any_of(entry.relatedNames.begin(), entry.relatedNames.end(),
                             [](const RelatedName &related) { return related.name == u"Old Spouse"_s; }));
    }

    // A card synced again and again neither grows nor changes.
    void writingTheSameFriendAgainChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::newRow("their card") << kTheirCard;
        QTest::newRow("Kithbook's own card") << VCardWriter::card(anna());
        QTest::newRow("none") << QByteArray();
    }
    void writingTheSameFriendAgainChangesNothing()
    {
        QFETCH(QByteArray, existing);
        // The first writing may change the card, so the second is compared with the first and not
        // with the existing text. A property that was appended instead of replaced would show up
        // here as a longer card.
        const QByteArray once = updatedCard(existing, anna());
        QCOMPARE(updatedCard(once, anna()), once);
    }

    void cardOfVersion4StaysVersion4()
    {
        // Only the name differs, so the update has something to replace. The result must equal a
        // card freshly written for Anna in 4.0, which also fixes the order of the properties and
        // leaves no room for remains of the old name.
        FriendCard other = anna();
        other.name = u"Someone Else"_s;
        const QByteArray updated = updatedCard(VCardWriter::card(other, VCardVersion::V40), anna());
        QCOMPARE(updated, VCardWriter::card(anna(), VCardVersion::V40));
    }
};

QTEST_GUILESS_MAIN(TestCardUpdate)
#include "tst_cardupdate.moc"
