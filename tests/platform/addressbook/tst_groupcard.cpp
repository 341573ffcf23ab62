// A group's own card: what Kithbook writes reads back the same (name with a vCard's special
// characters, colour, order, cover of every byte value, members); another application's
// group cards are told from Kithbook's and from people's; a group written into the
// server's copy keeps everything else that copy holds.
#include "platform/addressbook/CardUpdate.h"
#include "platform/addressbook/GroupCard.h"
#include "platform/addressbook/FriendCardReading.h"
#include "platform/addressbook/VCardReader.h"
#include "platform/addressbook/VCardWriter.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Sample group for the round trip and for the merge into the server's copy. The round trip
// compares against a second call, so every call has to build an equal card; a random id here would
// break it.
GroupCard work()
{
    GroupCard card;
    card.id = QUuid(u"{0b5f7a10-2c4d-4e6f-8a9b-1c2d3e4f5a6b}"_s);
    // Semicolon, comma and backslash have a meaning of their own in vCard text, so the name comes
    // back equal only if writing escapes them and reading undoes it.
    card.name = u"Work; Café, \"Team\" \\ ünïcode"_s;
    card.color = u"Blue"_s;
    card.order = 7;
    // Runs through 0 to 255 and then 0 to 43 again, so zero, CR and LF bytes are among them. In
    // base64 300 bytes make 400 characters, far more than one line holds, which forces folding.
    for (int i = 0; i < 300; ++i)
        card.cover.append(char(i % 256));
    card.members = {QUuid(u"{11111111-1111-4111-8111-111111111111}"_s),
                    QUuid(u"{22222222-2222-4222-8222-222222222222}"_s)};
    return card;
}

} // namespace

// The cases share no state: each builds its card text in memory and hands it to the reading and
// writing functions directly. One table of cards serves both the telling apart of groups and the
// reading of people.
class TestGroupCard : public QObject
{
    Q_OBJECT

private slots:
    // Looks at the raw text before reading it back, since a mistake made alike by writer and
    // reader would survive the round trip unseen.
    void writtenCardReadsBackTheSame()
    {
        const QByteArray text = VCardWriter::card(work());
        QVERIFY(text.startsWith("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
        QVERIFY(text.contains("\r\nKIND:group\r\n"));
        QVERIFY(text.contains("\r\nMEMBER:urn:uuid:11111111-1111-4111-8111-111111111111\r\n"));
        // Splitting at LF leaves the CR on each piece, hence 76; the empty piece after the last
        // line end passes too.
        for (const QByteArray &line : text.split('\n'))
            QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR
        QVERIFY(isGroupCardText(text));
        const std::optional<ReadGroupCard> read = groupCardFromText(text);
        QVERIFY(read);
        QVERIFY(read->isKithbooks);
        QCOMPARE(read->card, work());
    }

    // Rows that are no group fill name and members with placeholders, which the test never
    // compares.
    void cardsAreToldApart_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("isGroup");
        QTest::addColumn<bool>("isKithbooks");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("members");

        QTest::newRow("a person")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Anna\r\nEND:VCARD\r\n") << false << false << QString() << 0;
        // Having a KIND is not enough to be a group; its value decides.
        QTest::newRow("a person of KIND:individual")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:individual\r\nFN:Anna\r\nEND:VCARD\r\n") << false << false
            << QString() << 0;
        // The value's capital letter must not matter. Of the two members only the urn:uuid one
        // counts, the mailto one is passed over, so 1 is expected.
        QTest::newRow("another application's group")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:abc\r\nKIND:Group\r\nFN:Book club\r\n"
                          "MEMBER:urn:uuid:11111111-1111-4111-8111-111111111111\r\nMEMBER:mailto:a@example.org\r\n"
                          "END:VCARD\r\n")
            << true << false << u"Book club"_s << 1;
        QTest::newRow("names in small letters")
            << QByteArray("BEGIN:VCARD\r\nversion:4.0\r\nkind:group\r\nfn:Choir\r\nEND:VCARD\r\n") << true << false
            << u"Choir"_s << 0;
        // Version 3.0 has no KIND or MEMBER of its own, so the group is known by these X-
        // properties alone.
        QTest::newRow("Apple's group of vCard 3.0")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Neighbours\r\nFN:Neighbours\r\n"
                          "X-ADDRESSBOOKSERVER-KIND:group\r\n"
                          "X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:11111111-1111-4111-8111-111111111111\r\n"
                          "END:VCARD\r\n")
            << true << false << u"Neighbours"_s << 1;
        // A single property of Kithbook's is enough to claim the card; colour and cover may be
        // absent.
        QTest::newRow("Kithbook's, with only an order")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Family\r\n"
                          "X-KITHBOOK-GROUP-ORDER:2\r\nEND:VCARD\r\n")
            << true << true << u"Family"_s << 0;
    }

    void cardsAreToldApart()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, isGroup);
        QCOMPARE(isGroupCardText(text), isGroup);
        const std::optional<ReadGroupCard> read = groupCardFromText(text);
        QCOMPARE(read.has_value(), isGroup);
        if (!read)
            return;
        QTEST(read->isKithbooks, "isKithbooks");
        QTEST(read->card.name, "name");
        // QTEST fetches the column as the type of its first argument, so the size has to become an
        // int like the column.
        QTEST(int(read->card.members.size()), "members");
    }

    // A file of people's cards with a group's among them (as an address book exports it):
    // the group is no one to import, and no unreadable card either.
    void readingPeoplePassesOverGroups_data() { cardsAreToldApart_data(); }

    void readingPeoplePassesOverGroups()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, isGroup);
        // A person stands on either side of the card, so the reader must also find its way to the
        // next card after passing over a group.
        QByteArray file = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nN:;Anna;;;\r\nEND:VCARD\r\n" + text
            + "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ben\r\nN:;Ben;;;\r\nEND:VCARD\r\n";
        QBuffer buffer(&file);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        VCardReader reader(buffer, nullptr);
        QStringList names;
        for (AddressBookEntry entry; reader.next(entry);)
            names.append(entry.formattedName);
        // Anna and Ben, plus the row's own card when it is a person's.
        QCOMPARE(names.size(), isGroup ? 2 : 3);
        QCOMPARE(names.first(), u"Anna"_s);
        QCOMPARE(names.last(), u"Ben"_s);
        QCOMPARE(reader.unreadableCount(), 0);
        QCOMPARE(friendCardFromText(text).has_value(), !isGroup);
    }

    // The server's copy, with a property of another application, a folded one, an old
    // member and an old colour: the group's own lines replace Kithbook's, the rest stays.
    void groupWrittenIntoTheServersCopyKeepsTheRest()
    {
        const QByteArray theirs = "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//Other//EN\r\n"
                                  "UID:urn:uuid:0b5f7a10-2c4d-4e6f-8a9b-1c2d3e4f5a6b\r\nKIND:group\r\nFN:Old name\r\n"
                                  "MEMBER:urn:uuid:33333333-3333-4333-8333-333333333333\r\n"
                                  "X-OTHER-APP-ICON:star\r\nNOTE:a note of theirs that is long enough to be folded \r\n"
                                  " over two lines\r\nX-KITHBOOK-GROUP-COLOR:Red\r\nEND:VCARD\r\n";
        GroupCard card = work();
        // Without a cover the written card must have no cover property at all, which is checked
        // below.
        card.cover.clear();
        const QByteArray updated = updatedGroupCard(theirs, card);
        // The note is compared with its fold in place: kept lines are carried over byte for byte,
        // not unfolded and folded anew.
        for (const QByteArray &kept :
             {QByteArray("X-OTHER-APP-ICON:star\r\n"),
              QByteArray("NOTE:a note of theirs that is long enough to be folded \r\n over two lines\r\n"),
              QByteArray("UID:urn:uuid:0b5f7a10-2c4d-4e6f-8a9b-1c2d3e4f5a6b\r\n"),
              QByteArray("X-KITHBOOK-GROUP-COLOR:Blue\r\n")})
            QVERIFY2(updated.contains(kept), kept.constData());
        for (const QByteArray &gone : {QByteArray("Old name"), QByteArray("33333333"), QByteArray("Red"),
                                       QByteArray("-//Other//EN"), QByteArray("X-KITHBOOK-GROUP-COVER")})
            QVERIFY2(!updated.contains(gone), gone.constData());
        // UID and KIND stand in the server's copy and belong to a group's own lines as well, so a
        // careless merge would double them.
        QCOMPARE(updated.count("UID:"), 1);
        QCOMPARE(updated.count("KIND:"), 1);
        QVERIFY(updated.endsWith("END:VCARD\r\n"));
        const std::optional<ReadGroupCard> read = groupCardFromText(updated);
        QVERIFY(read);
        QCOMPARE(read->card, card);
        // Written again, nothing changes.
        QCOMPARE(updatedGroupCard(updated, card), updated);
    }
};

// Runs on a QCoreApplication, so the code under test has to manage without a GUI.
QTEST_GUILESS_MAIN(TestGroupCard)
#include "tst_groupcard.moc"
