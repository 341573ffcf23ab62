// The friend a card holds, as the sync reads the cards it fetches: Kithbook's own cards give
// back every field they were written from (photo, year-less birthday, group, styled note,
// Kithbook's own properties) in both versions; other applications' cards are read as an
// import reads them, with their group and identifier.
#include "common/AttributedText.h"
#include "platform/addressbook/FriendCardReading.h"
#include "platform/addressbook/VCardWriter.h"
#include "sync/CardMerge.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks friendCardFromText, which turns card text into a friend, or into nothing when the text
// holds no card. Kithbook's own cards are tested as a round trip: VCardWriter writes a friend, the
// reader takes the text back, and compareFields goes through the fields the sync merges. Foreign
// cards are given as literal text. These declarations let the friend and the version stand in the
// test data columns.
Q_DECLARE_METATYPE(FriendCard)
Q_DECLARE_METATYPE(VCardVersion)

namespace {

// A friend with values that are hard to carry in a card: commas and semicolons, which separate
// values there and must be escaped, several lines of address, and a note with styles.
FriendCard everything()
{
    FriendCard card;
    card.id = QUuid(u"{6f1a1c2e-8d3b-4c57-9a0e-2b7d5e4f1a23}"_s);
    card.name = u"Anna Maria Berg"_s;
    card.nickname = u"Annie"_s;
    card.phone = u"+49 30 1234"_s;
    card.email = u"anna@example.org"_s;
    card.occupation = u"Engineer, Acme; Sons"_s;
    card.addressLine1 = u"Flat 3"_s;
    card.addressLine2 = u"10 Elm Road"_s;
    card.city = u"Berlin"_s;
    card.state = u"BE"_s;
    card.postalCode = u"10115"_s;
    card.country = u"Germany"_s;
    card.spouse = u"Ben"_s;
    card.kids = u"Cleo, Dan"_s;
    card.parents = u"Eva"_s;
    // A day that exists only in leap years, so a reader that filled in an ordinary year would lose
    // it.
    card.birthday = BirthdayComponents{std::nullopt, 2, 29};
    TextRun bold;
    bold.length = 3;
    bold.weight = 700;
    card.note = u"Met at the lake, twice"_s;
    // The styles are archived over the same text as card.note; the reader gives them back only
    // while the two agree.
    card.extras.styledNote = AttributedText(card.note, {bold}).archived();
    // 3010 bytes, which make 4016 characters in base64, far more than the 75 octets a card's line
    // should hold.
    card.photo = QByteArray::fromHex("ffd8ffe000104a464946") + QByteArray(3000, '\x5a');
    // One group with a comma in its name. Unescaped it would read as two categories, and only
    // "Family" would come back.
    card.groupName = u"Family, close"_s;
    card.extras.hobbies = u"Chess"_s;
    card.extras.venmo = u"@anna"_s;
    card.extras.reminderFrequency = 3;
    return card;
}

// Takes the field names from mergedFields(), so a field added there is compared here too, and a
// failure names it. The id is compared separately. A failed check returns from this function only,
// so callers should do nothing after it that relies on equality.
void compareFields(const FriendCard &actual, const FriendCard &expected)
{
    for (const QString &field : mergedFields())
        QVERIFY2(fieldValue(actual, field) == fieldValue(expected, field), qPrintable(field));
    QCOMPARE(actual.id, expected.id);
}

} // namespace

class TestFriendCardReading : public QObject
{
    Q_OBJECT

private slots:
    void kithbooksCardGivesTheFriendBack_data()
    {
        QTest::addColumn<FriendCard>("card");
        QTest::addColumn<VCardVersion>("version");
        QTest::newRow("everything, 4.0") << everything() << VCardVersion::V40;
        QTest::newRow("everything, 3.0") << everything() << VCardVersion::V30;
        // Nothing but an id and a name, so the fields left out must come back as unset as they
        // went in.
        FriendCard bare;
        bare.id = QUuid::createUuid();
        bare.name = u"Prince"_s;
        QTest::newRow("a name alone") << bare << VCardVersion::V40;
        FriendCard born = bare;
        born.birthday = BirthdayComponents{1990, 12, 31};
        QTest::newRow("birthday with year, 3.0") << born << VCardVersion::V30;
    }
    void kithbooksCardGivesTheFriendBack()
    {
        QFETCH(FriendCard, card);
        QFETCH(VCardVersion, version);
        const std::optional<FriendCard> read = friendCardFromText(VCardWriter::card(card, version));
        QVERIFY(read);
        compareFields(*read, card);
    }

    void otherApplicationsCardIsReadAsAnImport()
    {
        const QByteArray photo = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(200, '\x01');
        const QByteArray text =
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:4F2C-AB19-phone\r\nN:Berg;Ann;;;\r\nFN:Dr. Ann Berg\r\n"
            "TEL;TYPE=CELL:+49 170 1111\r\nTEL:+49 30 2222\r\nCATEGORIES:Work,Family\r\n"
            "PHOTO;ENCODING=b;TYPE=PNG:"
            + photo.toBase64() + "\r\nEND:VCARD\r\n";
        const std::optional<FriendCard> read = friendCardFromText(text);
        QVERIFY(read);
        // Built from N, not from FN, so the "Dr." is missing.
        QCOMPARE(read->name, u"Ann Berg"_s);
        QCOMPARE(read->phone, u"+49 170 1111"_s);
        // The unescaped comma separates two categories, and a friend has one group, so the first
        // is taken.
        QCOMPARE(read->groupName, u"Work"_s);
        QCOMPARE(read->photo, photo);
        // The card's UID is not a UUID, so it gives no id.
        QVERIFY(read->id.isNull());
    }

    void noteEditedElsewhereLosesItsOldStyles()
    {
        FriendCard card = everything();
        QByteArray text = VCardWriter::card(card);
        // The backslash is the writer's escape before a comma. If the writer put the note
        // differently, nothing would be replaced and the comparison of the note below would fail.
        text.replace("NOTE:Met at the lake\\, twice", "NOTE:Met at the sea");
        const std::optional<FriendCard> read = friendCardFromText(text);
        QVERIFY(read);
        QCOMPARE(read->note, u"Met at the sea"_s);
        // The styles belonged to the old text and would fall on the wrong letters of the new one.
        // Only they are dropped; the hobbies survive.
        QVERIFY(read->extras.styledNote.isEmpty());
        QCOMPARE(read->extras.hobbies, u"Chess"_s);
    }

    void textWithoutACardGivesNone()
    {
        // Text without a card gives no friend at all, rather than an empty one.
        QVERIFY(!friendCardFromText("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
        QVERIFY(!friendCardFromText(""));
    }
};

QTEST_GUILESS_MAIN(TestFriendCardReading)
#include "tst_friendcardreading.moc"
