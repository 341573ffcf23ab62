// The vCards Kithbook writes: each property as RFC 6350 (or 2426, for 3.0) spells it, text
// escaped, lines folded at 75 octets without splitting a character, and what is written
// read back by our reader as it was.
#include "VCardFiles.h"
#include "platform/addressbook/VCardWriter.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

// Builds friend cards, writes them with VCardWriter and compares the resulting bytes with lines
// spelled out by hand, with what VCardFiles reads back, and with what arrives on a QIODevice. Most
// tests start from a card made by named() and pass the text through unfolded(), so that
// expectations can be whole logical lines; the folding test looks at the physical lines as well.
// The static card() returns one card as text, while a VCardWriter object gathers cards for a
// device and needs flush() after the last write(). The two metatype declarations let cards and
// versions travel through the data tables to QFETCH.
Q_DECLARE_METATYPE(FriendCard)
Q_DECLARE_METATYPE(VCardVersion)

namespace {

FriendCard named(const QString &name)
{
    // The identifier is the same for each card, so the UID line can be written out in an
    // expectation; fields other than id and name keep their defaults, and a test sets just what it
    // is about.
    FriendCard card;
    card.id = QUuid(u"{6f1a1c2e-8d3b-4c57-9a0e-2b7d5e4f1a23}"_s);
    card.name = name;
    return card;
}

// The card's lines with folding undone.
QList<QByteArray> unfolded(const QByteArray &text)
{
    // Physical lines are joined back into logical ones: a line that starts with a space continues
    // the one before it, and exactly one space is dropped, so a space belonging to the value
    // survives. For example "NOTE:ab" followed by "  cd" gives "NOTE:ab cd".
    QList<QByteArray> lines;
    for (const QByteArray &line : text.split('\n')) {
        // The carriage return is optional here, so a bare line feed would pass unnoticed; the
        // folding test is where CR LF itself is checked.
        const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
        if (bare.startsWith(' ') && !lines.isEmpty())
            lines.last().append(bare.sliced(1));
        else if (!bare.isEmpty())
            lines.append(bare);
    }
    // Empty pieces, such as the one after the final line feed, were skipped above, so the last
    // element is the card's closing line, as properties() expects.
    return lines;
}

} // namespace

// Each _data() function fills a table and the slot of the same name runs once for each of its
// rows; the slots without a table run once.
class TestVCardWriter : public QObject
{
    Q_OBJECT

private slots:
    void properties_data()
    {
        // A row holds a card, the version to write and the lines that must appear. It need not
        // list the whole card, so a row names just the properties it is about.
        QTest::addColumn<FriendCard>("card");
        QTest::addColumn<VCardVersion>("version");
        QTest::addColumn<QByteArrayList>("expected");

        const auto v4 = VCardVersion::V40;
        const auto v3 = VCardVersion::V30;
        FriendCard anna = named(u"Anna Maria Lee"_s);
        QTest::newRow("name, identifier") << anna << v4
                                          << QByteArrayList{"VERSION:4.0", "FN:Anna Maria Lee", "N:Lee;Anna Maria;;;",
                                                            "UID:urn:uuid:6f1a1c2e-8d3b-4c57-9a0e-2b7d5e4f1a23"};
        // N starts with the family name, so a single word leaves that first component empty and
        // goes into the second.
        QTest::newRow("one word is a given name") << named(u"Prince"_s) << v4 << QByteArrayList{"N:;Prince;;;"};
        FriendCard escapes = named(u"O'Neil; Jr., Pat"_s);
        // The C++ literal holds one line feed and one backslash. In the output the feed becomes
        // the two characters \n and the backslash is doubled, while comma and semicolon each gain
        // a backslash; the apostrophe in the name stays as it is.
        escapes.note = u"Line one\nback\\slash, comma; semicolon"_s;
        QTest::newRow("escapes")
            << escapes << v4
            << QByteArrayList{"FN:O'Neil\\; Jr.\\, Pat", "NOTE:Line one\\nback\\\\slash\\, comma\\; semicolon"};
        FriendCard contact = named(u"Anna"_s);
        contact.phone = u"+49 30 1234"_s;
        contact.email = u"anna@example.org"_s;
        contact.nickname = u"Annie"_s;
        contact.addressLine1 = u"12 Main St"_s;
        // Both address lines share the one street component of ADR, joined by an escaped line
        // feed. The empty component between Berlin and 10115 is the region, which this card does
        // not give.
        contact.addressLine2 = u"Apt 4"_s;
        contact.city = u"Berlin"_s;
        contact.postalCode = u"10115"_s;
        contact.country = u"Germany"_s;
        // An unescaped comma would separate two categories, so the group's own comma has to be
        // escaped for it to remain one group.
        contact.groupName = u"Climbing, Tuesdays"_s;
        contact.revision = QDateTime(QDate(2026, 3, 3), QTime(9, 0), Qt::UTC);
        QTest::newRow("contact details, group, revision")
            << contact << v4
            << QByteArrayList{"TEL:+49 30 1234",
                              "EMAIL:anna@example.org",
                              "NICKNAME:Annie",
                              "ADR:;;12 Main St\\nApt 4;Berlin;;10115;Germany",
                              "CATEGORIES:Climbing\\, Tuesdays",
                              "REV:20260303T090000Z"};
        // The same moment in both versions: 4.0 takes the basic form 20260303T090000Z, 3.0 the
        // extended form with hyphens and colons.
        QTest::newRow("3.0 revision") << contact << v3 << QByteArrayList{"VERSION:3.0", "REV:2026-03-03T09:00:00Z"};
        FriendCard job = named(u"Anna"_s);
        // The last comma divides title from company: "Engineer, Acme, Inc" gives the title
        // "Engineer, Acme" and the company "Inc". Without a comma, as in the next row, the whole
        // text is the title.
        job.occupation = u"Engineer, Acme, Inc"_s;
        QTest::newRow("title and company") << job << v4 << QByteArrayList{"TITLE:Engineer\\, Acme", "ORG:Inc"};
        job.occupation = u"Teacher"_s;
        QTest::newRow("occupation alone") << job << v4 << QByteArrayList{"TITLE:Teacher"};
        FriendCard born = named(u"Anna"_s);
        born.birthday = BirthdayComponents{1985, 4, 5};
        QTest::newRow("birthday") << born << v4 << QByteArrayList{"BDAY:19850405"};
        QTest::newRow("3.0 birthday") << born << v3 << QByteArrayList{"BDAY:1985-04-05"};
        // Two hyphens stand in for the unknown year, and 29 February must be accepted without a
        // year to tell whether it is a leap one.
        born.birthday = BirthdayComponents{std::nullopt, 2, 29};
        QTest::newRow("birthday without year") << born << v4 << QByteArrayList{"BDAY:--0229"};
        QTest::newRow("3.0 birthday without year") << born << v3 << QByteArrayList{"BDAY:--02-29"};
        FriendCard family = named(u"Anna"_s);
        family.spouse = u"Tom"_s;
        // Children are divided at commas and each gets a property of its own. The trailing comma
        // is there on purpose, to see what an empty last name does.
        family.kids = u"Max, Lea,"_s;
        family.parents = u"Eva"_s;
        QTest::newRow("family")
            << family << v4
            << QByteArrayList{"RELATED;TYPE=spouse;VALUE=text:Tom", "RELATED;TYPE=child;VALUE=text:Max",
                              "RELATED;TYPE=child;VALUE=text:Lea", "RELATED;TYPE=parent;VALUE=text:Eva"};
        // The itemN prefix ties a name to its label. Tom takes 1, Max 2, Lea 3, and the parent's
        // label is expected at 4, so the empty name after Lea's comma must not use up a number.
        QTest::newRow("3.0 family as Apple's related names")
            << family << v3
            << QByteArrayList{"item1.X-ABRELATEDNAMES:Tom", "item1.X-ABLabel:_$!<Spouse>!$_",
                              "item2.X-ABRELATEDNAMES:Max", "item3.X-ABRELATEDNAMES:Lea",
                              "item4.X-ABLabel:_$!<Parent>!$_"};
        FriendCard extras = named(u"Anna"_s);
        extras.extras.hobbies = u"Climbing, chess"_s;
        extras.extras.venmo = u"@anna"_s;
        extras.extras.reminderFrequency = 3;
        QTest::newRow("fields a vCard has no property for")
            << extras << v4
            << QByteArrayList{"X-KITHBOOK-HOBBIES:Climbing\\, chess", "X-KITHBOOK-PAYMENT-HANDLE:@anna",
                              "X-KITHBOOK-KEEP-IN-TOUCH:3"};
        FriendCard photo = named(u"Anna"_s);
        // Nine bytes beginning with a JPEG marker, which encode to exactly twelve base64
        // characters with no padding.
        photo.photo = "\xff\xd8\xff\xe0 JPEG";
        QTest::newRow("photo as a data: URI")
            << photo << v4 << QByteArrayList{"PHOTO:data:image/jpeg;base64,/9j/4CBKUEVH"};
        QTest::newRow("3.0 photo in base64")
            << photo << v3 << QByteArrayList{"PHOTO;ENCODING=b;TYPE=JPEG:/9j/4CBKUEVH"};
        // Every byte value, and each of the three ways a length ends a base64 group.
        QByteArray everyByte;
        for (int value = 0; value < 256; ++value)
            everyByte.append(char(value));
        // 254 leaves a remainder of 2 when divided by 3 and ends in one "=", 255 divides evenly
        // and has no padding, and 256 leaves 1 and ends in two.
        for (const qsizetype length : {254, 255, 256}) {
            photo.photo = everyByte.first(length);
            QTest::addRow("photo of %d bytes", int(length))
                << photo << v4 << QByteArrayList{"PHOTO:data:image/jpeg;base64," + photo.photo.toBase64()};
        }
    }

    void properties()
    {
        QFETCH(FriendCard, card);
        QFETCH(VCardVersion, version);
        QFETCH(QByteArrayList, expected);

        const QList<QByteArray> lines = unfolded(VCardWriter::card(card, version));
        QCOMPARE(lines.constFirst(), "BEGIN:VCARD");
        QCOMPARE(lines.constLast(), "END:VCARD");
        // Expected lines are looked up wherever they stand, so neither their order nor further
        // lines matter. The line itself is the failure message, which shows what was missing.
        for (const QByteArray &line : expected)
            QVERIFY2(lines.contains(line), line.constData());
    }

    void emptyFieldsAreLeftOut()
    {
        const QList<QByteArray> lines = unfolded(VCardWriter::card(named(u"Anna"_s)));
        for (const char *name : {"TEL", "EMAIL", "ADR", "BDAY", "NOTE", "PHOTO", "ORG", "TITLE", "RELATED",
                                 "CATEGORIES", "X-KITHBOOK-HOBBIES"}) {
            // A property name ends at a colon or, when parameters follow, at a semicolon. Testing
            // for both catches "TEL:" and "TEL;TYPE=..." without tripping over a longer name that
            // merely begins the same way.
            for (const QByteArray &line : lines)
                QVERIFY2(!line.startsWith(QByteArray(name) + ':') && !line.startsWith(QByteArray(name) + ';'), name);
        }
    }

    void linesAreFoldedAt75OctetsWithoutSplittingACharacter_data()
    {
        QTest::addColumn<QString>("note");

        QTest::newRow("ASCII") << QString(300, u'x');
        QTest::newRow("two-byte characters") << QString(200, u'\u00e9');
        // "NOTE:a" takes 6 octets, so 23 characters of 3 octets fill the first line to exactly 75.
        // A continuation has 74 octets after its space, which is no multiple of 3, so there the
        // fold has to come early, after 24 characters.
        QTest::newRow("three-byte characters after one ASCII") << u"a"_s + QString(150, u'\u20ac');
        // After "NOTE:" 70 octets remain, room for 17 characters of 4 octets; the line must stop
        // at 73 instead of cutting the eighteenth.
        QTest::newRow("four-byte characters") << QString::fromUtf8(QByteArray("\xF0\x9F\x98\x80").repeated(60));
        // "NOTE:" is the 5 taken off, so the whole line reaches the limit without passing it.
        QTest::newRow("exactly 75 octets") << QString(75 - 5, u'y');
    }

    void linesAreFoldedAt75OctetsWithoutSplittingACharacter()
    {
        QFETCH(QString, note);

        FriendCard card = named(u"Anna"_s);
        card.note = note;
        const QByteArray text = VCardWriter::card(card);
        QVERIFY(text.endsWith("\r\n"));
        // Dropping the final line feed keeps split() from yielding an empty last piece, which
        // would fail the CR check below.
        const QList<QByteArray> lines = text.chopped(1).split('\n');
        for (const QByteArray &line : lines) {
            QVERIFY2(line.endsWith('\r'), "every line ends in CR LF");
            const QByteArray bare = line.chopped(1);
            // The limit counts octets without the line ending, but with the space that opens a
            // continuation.
            QVERIFY2(bare.size() <= 75, bare.constData());
            // A fold inside a character would leave part of its UTF-8 sequence at the end of one
            // line and the rest on the next, and neither would be valid alone.
            QVERIFY2(QByteArrayView(bare).isValidUtf8(), bare.constData());
        }
        QVERIFY(unfolded(text).contains("NOTE:" + note.toUtf8()));
    }

    void readerReadsWhatIsWritten_data()
    {
        QTest::addColumn<VCardVersion>("version");
        QTest::newRow("4.0") << VCardVersion::V40;
        QTest::newRow("3.0") << VCardVersion::V30;
    }

    void readerReadsWhatIsWritten()
    {
        QFETCH(VCardVersion, version);

        FriendCard card = named(u"Zo\u00eb M\u00fcller"_s);
        card.phone = u"+49 30 1234"_s;
        card.email = u"zoe@example.org"_s;
        card.occupation = u"K\u00f6chin, Caf\u00e9 Central"_s;
        card.addressLine1 = u"Marienplatz 1"_s;
        card.addressLine2 = u"Hinterhaus"_s;
        card.city = u"M\u00fcnchen"_s;
        card.birthday = BirthdayComponents{std::nullopt, 2, 29};
        card.spouse = u"Tom"_s;
        card.kids = u"Max, Lea"_s;
        card.parents = u"Eva"_s;
        // Semicolon, comma, backslash and line feed all need escaping, and the hundred two-octet
        // characters at the end force folds, so the reader has to undo both.
        card.note = u"Preis: 5 \u20ac; \u201eZitat\u201c, \\ und\nzweite Zeile "_s + QString(100, u'\u00fc');
        card.photo = testpictures::jpeg(testpictures::scene({60, 40}));
        card.extras.pets = u"Rex, Mimi"_s;
        card.extras.reminderFrequency = 2;
        card.extras.styledNote = "{\"styled\":true}";

        VCardFiles files;
        // The card is written twice with nothing between, so the reader must find where one ends
        // and the next begins; the checks below look at the first.
        const AddressBookContents contents =
            files.read(VCardWriter::card(card, version) + VCardWriter::card(card, version));
        QCOMPARE(contents.entries.size(), 2);
        QCOMPARE(contents.unreadableCount, 0);
        const AddressBookEntry entry = contents.entries.constFirst();
        QCOMPARE(entry.formattedName, card.name);
        QCOMPARE(entry.givenName, u"Zo\u00eb"_s);
        QCOMPARE(entry.familyName, u"M\u00fcller"_s);
        QCOMPARE(entry.phoneNumbers, QStringList{card.phone});
        QCOMPARE(entry.emailAddresses, QStringList{card.email});
        QCOMPARE(entry.jobTitle, u"K\u00f6chin"_s);
        QCOMPARE(entry.organizationName, u"Caf\u00e9 Central"_s);
        // value(0) gives an empty address if none was read, so a missing one shows as a failed
        // comparison and not as an out-of-range access.
        QCOMPARE(entry.postalAddresses.value(0).street, u"Marienplatz 1\nHinterhaus"_s);
        QCOMPARE(entry.postalAddresses.value(0).city, card.city);
        QCOMPARE(entry.birthday, card.birthday);
        // One spouse, two children and one parent.
        QCOMPARE(entry.relatedNames.size(), 4);
        QCOMPARE(entry.note, card.note);
        QCOMPARE(entry.photo.data(), card.photo);
        // The extras are present only if the reader recognised the card's own X- properties, so
        // this is checked before the value is dereferenced.
        QVERIFY(entry.kithbook.has_value());
        QCOMPARE(*entry.kithbook, card.extras);
    }

    void cardsReachTheDeviceWholeAndInOrder()
    {
        // Enough photo bytes for several chunks, so cards are cut across chunk boundaries.
        QBuffer file;
        QVERIFY(file.open(QIODevice::WriteOnly));
        VCardWriter writer(file);
        QByteArray expected;
        for (int i = 0; i < 37; ++i) { // the last chunk is not full
            FriendCard card = named(u"Friend %1"_s.arg(i));
            // Each photo is one byte longer than the last and filled with a different value, so
            // base64 endings vary and cards that were swapped or cut would change the comparison.
            card.photo = QByteArray(100'000 + i, char(i));
            QVERIFY(writer.write(card));
            expected += VCardWriter::card(card);
        }
        QVERIFY(file.size() > 0); // chunks went out before the last card
        // The rest is still held by the writer; only flush() sends the last, partly filled chunk.
        QVERIFY(file.size() < expected.size());
        QVERIFY(writer.flush());
        QCOMPARE(file.data(), expected);
    }

    void aDeviceThatTakesNothingIsReported()
    {
        QBuffer closed;
        VCardWriter writer(closed);
        // The buffer was never opened, so Qt warns on the attempt. Announcing the message also
        // requires it: the test fails if no write reaches the device.
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): device not open");
        // One small card may be held back, in which case write() succeeds and the failure appears
        // in flush(). Either may report it, but not neither.
        QVERIFY(!(writer.write(named(u"Anna"_s)) && writer.flush()));
    }
};

QTEST_GUILESS_MAIN(TestVCardWriter)
#include "tst_vcardwriter.moc"
