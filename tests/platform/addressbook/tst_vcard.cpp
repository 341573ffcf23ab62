// Reading vCards as real exporters write them: whole cards shaped like the exports of Apple,
// Google, Android, Outlook and Evolution and a vCard 4.0 writer, then one table per concern
// (line folding and character sets, escapes, birthdays, photos, related names) and the cards
// that cannot be read.
#include "support/TestPictures.h"
#include "VCardFiles.h"
#include "platform/addressbook/AddressBookEntry.h"
#include "platform/addressbook/LineReader.h"

#include <QRandomGenerator>
#include <QTest>

#include <sys/stat.h>

// Each test builds a card as bytes with LF line ends, usually turns them into CR LF, hands them to
// the reader through one shared VCardFiles member and compares the fields of the resulting
// AddressBookEntry. Most tests come as a pair: a function ending in _data fills a table, and its
// namesake runs once per row. The pictures embedded in the cards are made in initTestCase(), which
// Qt Test runs before any table is built. Photos are compared byte for byte through the entry's
// photo reference. The toString() overloads at the top only shape the text of failed comparisons.
Q_DECLARE_METATYPE(AddressBookEntry)
Q_DECLARE_METATYPE(std::optional<BirthdayComponents>)

namespace {

// A missing year prints as four dashes, so a birthday without year can be told from one with a
// wrong year in a failure message. QTest::toString() allocates the text, and the caller has to
// free it with delete[].
char *toString(const BirthdayComponents &birthday)
{
    return QTest::toString(QStringLiteral("%1-%2-%3")
                               .arg(birthday.year ? QString::number(*birthday.year) : QStringLiteral("----"))
                               .arg(birthday.month)
                               .arg(birthday.day));
}

// The head and the base64 text are folded together, so the first line counts the property name and
// parameters as well. The closing line feed ends the property, which lets the result be joined
// directly to the next line of a card.
QByteArray photoLine(const QByteArray &head, const QByteArray &picture)
{
    return folded(head + picture.toBase64()) + "\n";
}

} // namespace

namespace QTest {
// These specialisations must stand in namespace QTest, where QCOMPARE looks for them. The leading
// :: is needed to reach the overload for BirthdayComponents from in here, and qstrdup() allocates
// "none" so that it can be freed just like the other results.
template <>
char *toString(const std::optional<BirthdayComponents> &birthday)
{
    return birthday ? ::toString(*birthday) : qstrdup("none");
}
// The separator keeps empty components visible: an address without a state prints as "10 Downing
// St|London||SW1A 2AA|UK".
template <>
char *toString(const PostalAddress &address)
{
    return QTest::toString(
        QStringList{address.street, address.city, address.state, address.postalCode, address.country}.join(u'|'));
}
// An empty label is still visible in the output, as in "=Tom".
template <>
char *toString(const RelatedName &related)
{
    return QTest::toString(related.label + u'=' + related.name);
}
} // namespace QTest

// Qt Test finds the private slots through the meta-object and runs them in the order of their
// declaration, taking each _data slot as the table of the slot it is named after. Helpers such as
// onlyEntry() must therefore stay outside the slots section, or they would count as tests.
class TestVCard : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and checked once in initTestCase(). It is the place where the cards are
    // written, so entries with photos depend on its files remaining there.
    VCardFiles m_files;
    // Both pictures are filled in initTestCase() and only read afterwards. The tables use them
    // twice, as base64 inside the card and as the bytes expected back.
    QByteArray m_jpeg;
    QByteArray m_png;

    // The one entry `file` holds, or a failure.
    AddressBookEntry onlyEntry(const QByteArray &file)
    {
        // QCOMPARE and QVERIFY leave the function with a bare return when they fail, which does
        // not compile in a function that returns an entry. That is why the check here is a plain
        // condition with a warning and a default entry as the result.
        const AddressBookContents contents = m_files.read(file);
        // All three conditions matter: a card that was skipped raises unreadableCount, and a
        // source that could not be read sets errorMessage, so one good entry alone is not enough.
        if (contents.entries.size() != 1 || contents.unreadableCount != 0 || !contents.errorMessage.isEmpty()) {
            qWarning() << "entries" << contents.entries.size() << "unreadable" << contents.unreadableCount
                       << contents.errorMessage;
            return {};
        }
        return contents.entries.constFirst();
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip all the other tests, so none of them runs
        // without a usable folder.
        QVERIFY(m_files.isValid());
        m_jpeg = testpictures::jpeg(testpictures::quadrants({48, 32}), 80);
        m_png = testpictures::png(testpictures::quadrants({20, 20}));
        // These are the signatures that JPEG and PNG data start with. An encoder that produced
        // nothing would otherwise go unnoticed, because an empty array in the photo columns means
        // that no photo is expected.
        QVERIFY(m_jpeg.startsWith("\xff\xd8"));
        QVERIFY(m_png.startsWith("\x89PNG"));
    }

    // clang-format off
    void exports_data()
    {
        // The photo has a column of its own because the entry holds only a reference to it. An
        // empty array in that column stands for a card whose photo must come out as null.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<AddressBookEntry>("expected");
        QTest::addColumn<QByteArray>("photo");

        AddressBookEntry apple;
        apple.formattedName = "Johnny Appleseed";
        apple.givenName = "Johnny";
        apple.familyName = "Appleseed";
        apple.nickname = "Jonny";
        apple.organizationName = "Apple Inc.";
        apple.jobTitle = "Engineer";
        // The card spells this text with "\\," and "\\n" in the source, which is a backslash and a
        // character in the file. Unescaping turns them into a plain comma and a line feed.
        apple.note = "Met at WWDC, 2019.\nLikes apples.";
        apple.phoneNumbers = {"(408) 555-0101", "+1 408 555 0102"};
        apple.emailAddresses = {"johnny@example.com", "j.appleseed@example.org"};
        apple.postalAddresses = {{"1 Infinite Loop\nBuilding 2", "Cupertino", "CA", "95014", "United States"}};
        apple.birthday = BirthdayComponents{1985, 4, 15};
        // Apple's built-in labels are expected exactly as the file has them, with the _$!< and
        // >!$_ around the word. Nothing in the reader may translate or strip them.
        apple.relatedNames = {{"_$!<Spouse>!$_", "Jane Appleseed"},
                              {"_$!<Son>!$_", "Max Appleseed"},
                              {"Godfather", "Bob Builder"}};
        // The name and label of a related person are separate properties tied by their group, here
        // item3 to item5. In item5 the label comes before the name, so the two can only be paired
        // by group and not by their order. The ADR keeps its escaped line break inside the street
        // component.
        QTest::newRow("Apple 3.0, grouped labels, base64 photo")
            << crlf("BEGIN:VCARD\n"
                    "VERSION:3.0\n"
                    "PRODID:-//Apple Inc.//iPhone OS 17.2//EN\n"
                    "N:Appleseed;Johnny;;;\n"
                    "FN:Johnny Appleseed\n"
                    "NICKNAME:Jonny\n"
                    "ORG:Apple Inc.;\n"
                    "TITLE:Engineer\n"
                    "item1.EMAIL;type=INTERNET;type=HOME;type=pref:johnny@example.com\n"
                    "EMAIL;type=INTERNET;type=WORK:j.appleseed@example.org\n"
                    "TEL;type=CELL;type=VOICE;type=pref:(408) 555-0101\n"
                    "TEL;type=HOME;type=VOICE:+1 408 555 0102\n"
                    "item2.ADR;type=HOME;type=pref:;;1 Infinite Loop\\nBuilding 2;Cupertino;CA;95014;United States\n"
                    "item2.X-ABADR:us\n"
                    "NOTE:Met at WWDC\\, 2019.\\nLikes apples.\n"
                    "BDAY:1985-04-15\n"
                    "item3.X-ABRELATEDNAMES;type=pref:Jane Appleseed\n"
                    "item3.X-ABLabel:_$!<Spouse>!$_\n"
                    "item4.X-ABRELATEDNAMES:Max Appleseed\n"
                    "item4.X-ABLabel:_$!<Son>!$_\n"
                    "item5.X-ABLabel:Godfather\n"
                    "item5.X-ABRELATEDNAMES:Bob Builder\n"
                    + photoLine("PHOTO;ENCODING=b;TYPE=JPEG:", m_jpeg) + "END:VCARD\n")
            << apple << m_jpeg;

        // Given and family name stay empty because N holds only separators, and the empty unit
        // after "Acme Corp;" adds nothing to the organisation name.
        AddressBookEntry company;
        company.formattedName = "Acme Corp";
        company.organizationName = "Acme Corp";
        // The year in the card, 1604, equals the value of X-APPLE-OMIT-YEAR, which marks it as a
        // filler. Only month 4 and day 15 remain.
        company.birthday = BirthdayComponents{std::nullopt, 4, 15};
        QTest::newRow("Apple 3.0 company, birthday without year")
            << crlf("BEGIN:VCARD\n"
                    "VERSION:3.0\n"
                    "N:;;;;\n"
                    "FN:Acme Corp\n"
                    "ORG:Acme Corp;\n"
                    "BDAY;X-APPLE-OMIT-YEAR=1604:1604-04-15\n"
                    "X-ABShowAs:COMPANY\n"
                    "END:VCARD\n")
            << company << QByteArray();

        // The middle names "Brewster Murray" from the third component of N appear in no expected
        // field, so the given name must be "Grace" alone.
        AddressBookEntry google;
        google.formattedName = "Grace Hopper";
        google.givenName = "Grace";
        google.familyName = "Hopper";
        google.nickname = "Amazing Grace";
        google.organizationName = "US Navy";
        google.jobTitle = "Rear Admiral";
        google.note = "Invented the first compiler.";
        google.phoneNumbers = {"+1 202-555-0143", "+1 202-555-0144"};
        google.emailAddresses = {"grace@example.com", "ghopper@navy.example"};
        google.postalAddresses = {{"1 Navy Way", "Arlington", "VA", "22201", "US"}};
        google.birthday = BirthdayComponents{std::nullopt, 12, 9};
        google.relatedNames = {{"Spouse", "Vincent Hopper"}};
        // Two groups carry an X-ABLabel here, but only item1 belongs to a related name. The label
        // of item2 belongs to a web address and must not produce a second related name. The photo
        // is a link, so the photo is expected to be null.
        QTest::newRow("Google 3.0, photo as a link")
            << crlf("BEGIN:VCARD\n"
                    "VERSION:3.0\n"
                    "FN:Grace Hopper\n"
                    "N:Hopper;Grace;Brewster Murray;;\n"
                    "NICKNAME:Amazing Grace\n"
                    "EMAIL;TYPE=INTERNET;TYPE=HOME:grace@example.com\n"
                    "EMAIL;TYPE=INTERNET;TYPE=WORK:ghopper@navy.example\n"
                    "TEL;TYPE=CELL:+1 202-555-0143\n"
                    "TEL;TYPE=WORK:+1 202-555-0144\n"
                    "ADR;TYPE=HOME:;;1 Navy Way;Arlington;VA;22201;US\n"
                    "ORG:US Navy\n"
                    "TITLE:Rear Admiral\n"
                    "BDAY:--12-09\n"
                    "item1.X-ABRELATEDNAMES:Vincent Hopper\n"
                    "item1.X-ABLabel:Spouse\n"
                    "item2.URL:https\\://example.com/grace\n"
                    "item2.X-ABLabel:_$!<HomePage>!$_\n"
                    "NOTE:Invented the first compiler.\n"
                    "CATEGORIES:myContacts,Starred in Android\n"
                    "PHOTO:https://lh3.googleusercontent.com/contacts/AAAA\n"
                    "END:VCARD\n")
            << google << QByteArray();

        AddressBookEntry android;
        android.formattedName = "J\u00fcrgen M\u00fcller";
        android.givenName = "J\u00fcrgen";
        android.familyName = "M\u00fcller";
        android.nickname = "Jay";
        android.organizationName = "B\u00e4ckerei Schmidt";
        android.jobTitle = "Baker";
        // The soft break falls between "mu" and the two bytes of the sharp s, and "=0D=0A" encodes
        // a line break of the text itself. The first must vanish and the second must become a
        // single line feed.
        android.note = "Erste Zeile mit einem langen Text, der umbrochen werden mu\u00df.\nZweite Zeile";
        android.phoneNumbers = {"+49 151 2345678", "030 1234567"};
        android.emailAddresses = {"juergen@example.de", "j.mueller@example.com"};
        android.postalAddresses = {{"Hauptstra\u00dfe 5\nHinterhaus", "Berlin", "", "10115", "Deutschland"}};
        android.birthday = BirthdayComponents{1979, 2, 28};
        // Android writes relations as numbered kinds. In this card 14 gives "Spouse" and 3 gives
        // "Child", while 0 takes the label from the field after the number, here "Godson".
        android.relatedNames = {{"Spouse", "Anna M\u00fcller"}, {"Child", "Lena"}, {"Godson", "Paul"}};
        // The nickname comes from an X-ANDROID-CUSTOM row, since the card has no NICKNAME. The ADR
        // value ends in "=", so the unindented line "Deutschland" continues it as the country. The
        // blank line after the photo closes the base64 block and must not disturb the END line.
        QTest::newRow("Android 2.1, quoted-printable with soft line breaks")
            << crlf("BEGIN:VCARD\n"
                    "VERSION:2.1\n"
                    "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;;\n"
                    "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BCller\n"
                    "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Jay;1;;;;;;;;;;;;;\n"
                    "TEL;CELL:+49 151 2345678\n"
                    "TEL;HOME:030 1234567\n"
                    "EMAIL;HOME:juergen@example.de\n"
                    "EMAIL;WORK:j.mueller@example.com\n"
                    "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=C3=9Fe 5=0D=0AHinterhaus;Berlin;;10115;=\n"
                    "Deutschland\n"
                    "ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:B=C3=A4ckerei Schmidt\n"
                    "TITLE:Baker\n"
                    "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Erste Zeile mit einem langen Text, der umbrochen werden mu=\n"
                    "=C3=9F.=0D=0AZweite Zeile\n"
                    "BDAY:1979-02-28\n"
                    "X-ANDROID-CUSTOM;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:vnd.android.cursor.item/relation;Anna M=C3=BCller;14;;;;;;;;;;;;;\n"
                    "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;Lena;3;;;;;;;;;;;;;\n"
                    "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;Paul;0;Godson;;;;;;;;;;;;\n"
                    + folded("PHOTO;ENCODING=BASE64;JPEG:" + m_jpeg.toBase64(), 76) + "\n"
                    "\n"
                    "END:VCARD\n")
            << android << m_jpeg;

        AddressBookEntry outlook;
        outlook.formattedName = "Zo\u00eb M\u00fcller";
        outlook.givenName = "Zo\u00eb";
        outlook.familyName = "M\u00fcller";
        // ORG also names a department after the semicolon; only the first unit is the organisation
        // name.
        outlook.organizationName = "Caf\u00e9 Central GmbH";
        outlook.jobTitle = "K\u00f6chin";
        // In Windows-1252 the byte 80 is the euro sign, and 84 and 93 are the German quotation
        // marks. ISO-8859-1 has control characters at these places, so the row shows that the
        // charset named in the card is applied.
        outlook.note = "Preis: 5 \u20ac\n\u201eZitat\u201c";
        outlook.phoneNumbers = {"+49 89 123456", "+49 170 1234567"};
        outlook.emailAddresses = {"zoe@example.de"};
        outlook.postalAddresses = {{"Marienplatz 1", "M\u00fcnchen", "Bayern", "80331", "Deutschland"}};
        outlook.birthday = BirthdayComponents{1980, 2, 29};
        // The literals "K\xfc" "che" and "K\xf6" "chin" are split because a hex escape in C++
        // takes every hex digit that follows, and the c would become part of the number. The
        // photo's data starts only on the line after the property, behind a space. LABEL repeats
        // the address as text and must not add a second one.
        QTest::newRow("Outlook 2.1, Windows-1252")
            << crlf("BEGIN:VCARD\n"
                    "VERSION:2.1\n"
                    "N;LANGUAGE=de;CHARSET=Windows-1252:M\xfcller;Zo\xeb\n"
                    "FN;CHARSET=Windows-1252:Zo\xeb M\xfcller\n"
                    "ORG;CHARSET=Windows-1252:Caf\xe9 Central GmbH;K\xfc" "che\n"
                    "TITLE;CHARSET=Windows-1252:K\xf6" "chin\n"
                    "TEL;WORK;VOICE:+49 89 123456\n"
                    "TEL;CELL;VOICE:+49 170 1234567\n"
                    "ADR;WORK;PREF;CHARSET=Windows-1252:;;Marienplatz 1;M\xfcnchen;Bayern;80331;Deutschland\n"
                    "LABEL;WORK;PREF;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:Marienplatz 1=0D=0AM=FCnchen, Bayern 80331=0D=0A=\n"
                    "Deutschland\n"
                    "X-MS-OL-DEFAULT-POSTAL-ADDRESS:2\n"
                    "EMAIL;PREF;INTERNET:zoe@example.de\n"
                    "NOTE;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:Preis: 5 =80=0D=0A=84Zitat=93\n"
                    "BDAY:19800229\n"
                    "PHOTO;TYPE=JPEG;ENCODING=BASE64:\n"
                    + folded(" " + m_jpeg.toBase64(), 76) + "\n"
                    "\n"
                    "X-MS-OL-DESIGN;CHARSET=utf-8:<card xmlns=\"http://schemas.microsoft.com/office/outlook/12/electronicbusinesscards\" ver=\"1.0\" layout=\"left\" bgcolor=\"ffffff\"><img xmlns=\"\" align=\"fit\" area=\"16\" use=\"cardpicture\"/></card>\n"
                    "REV:20240101T120000Z\n"
                    "END:VCARD\n")
            << outlook << m_jpeg;

        AddressBookEntry evolution;
        evolution.formattedName = "Gina Gnome";
        evolution.givenName = "Gina";
        evolution.familyName = "Gnome";
        evolution.nickname = "Gnomie";
        evolution.organizationName = "GNOME Foundation";
        evolution.jobTitle = "Developer";
        // Each of the four escapes is used once: "\\n", "\\,", "\\;" and a doubled backslash,
        // which must leave a single one in the note.
        evolution.note = "Line one\nLine two, with a comma; a semicolon and a \\ backslash";
        evolution.phoneNumbers = {"+44 7700 900123"};
        evolution.emailAddresses = {"gina@example.org"};
        evolution.postalAddresses = {{"10 Downing St", "London", "", "SW1A 2AA", "UK"}};
        evolution.birthday = BirthdayComponents{1990, 7, 1};
        // The label comes from the property name X-EVOLUTION-SPOUSE and is expected in lower case,
        // unlike the "Spouse" of an Android card.
        evolution.relatedNames = {{"spouse", "Sam Gnome"}};
        // Evolution writes many properties without a value, such as ROLE and X-EVOLUTION-MANAGER,
        // and these must leave no trace in the entry. The type in quotes says JPEG, yet the
        // expected bytes are those of the PNG, so the picture has to come back unchanged whatever
        // the card calls it.
        QTest::newRow("Evolution 3.0, a PNG photo said to be JPEG")
            << crlf("BEGIN:VCARD\n"
                    "VERSION:3.0\n"
                    "URL:\n"
                    "TITLE:Developer\n"
                    "ROLE:\n"
                    "X-EVOLUTION-MANAGER:\n"
                    "X-EVOLUTION-ASSISTANT:\n"
                    "NICKNAME:Gnomie\n"
                    "X-EVOLUTION-SPOUSE:Sam Gnome\n"
                    "X-EVOLUTION-ANNIVERSARY:\n"
                    "X-MOZILLA-HTML:FALSE\n"
                    "NOTE:Line one\\nLine two\\, with a comma\\; a semicolon and a \\\\ backslash\n"
                    "FN:Gina Gnome\n"
                    "N:Gnome;Gina;;;\n"
                    "X-EVOLUTION-FILE-AS:Gnome\\, Gina\n"
                    "EMAIL;X-EVOLUTION-UI-SLOT=1;TYPE=HOME:gina@example.org\n"
                    "TEL;X-EVOLUTION-UI-SLOT=1;TYPE=CELL:+44 7700 900123\n"
                    "ADR;TYPE=HOME:;;10 Downing St;London;;SW1A 2AA;UK\n"
                    "LABEL;TYPE=HOME:10 Downing St\\nLondon\\nSW1A 2AA\\nUK\n"
                    "BDAY:1990-07-01\n"
                    "ORG:GNOME Foundation;;\n"
                    + photoLine("PHOTO;ENCODING=b;TYPE=\"image/jpeg\":", m_png)
                    + "UID:pas-id-5F1A2B3C00000001\n"
                      "REV:2024-01-01T12:00:00Z\n"
                      "END:VCARD\n")
            << evolution << m_png;

        AddressBookEntry four;
        four.formattedName = "Dana Scully";
        four.givenName = "Dana";
        four.familyName = "Scully";
        four.nickname = "Starbuck";
        four.organizationName = "FBI";
        four.jobTitle = "Special Agent";
        four.note = "Trust no one.";
        four.phoneNumbers = {"+1-202-555-0199"};
        four.emailAddresses = {"dana@fbi.example", "dana@home.example"};
        four.postalAddresses = {{"1 Main St", "Washington", "DC", "20001", "USA"}};
        four.birthday = BirthdayComponents{std::nullopt, 2, 23};
        // The card has five RELATED lines and three give a name. The urn:uuid: and https: values
        // point to something else and are dropped, while "Walter Skinner" stays with an empty
        // label because his line has no TYPE.
        four.relatedNames = {{"spouse", "Fox Mulder"}, {"child", "William"}, {"", "Walter Skinner"}};
        // This card is not passed through crlf(), so its lines end in a bare LF. The TEL line is
        // folded in the middle of the word TYPE and holds a quoted comma, and its tel: prefix is
        // no part of the expected number. The address is taken from the components of ADR, not
        // from the LABEL parameter.
        QTest::newRow("vCard 4.0 with LF line ends, data: photo, RELATED")
            << QByteArray("BEGIN:VCARD\n"
                          "VERSION:4.0\n"
                          "KIND:individual\n"
                          "FN:Dana Scully\n"
                          "N:Scully;Dana;Katherine;Dr.;\n"
                          "NICKNAME:Starbuck\n"
                          "ORG:FBI;X-Files\n"
                          "TITLE:Special Agent\n"
                          "EMAIL;TYPE=work;PREF=1:dana@fbi.example\n"
                          "EMAIL;TYPE=home:dana@home.example\n"
                          "TEL;VALUE=uri;TY\n"
                          " PE=\"voice,cell\":tel:+1-202-555-0199\n"
                          "ADR;TYPE=home;LABEL=\"1 Main St\\nWashington, DC 20001\":;;1 Main St;Washington;DC;20001;USA\n"
                          "BDAY:--0223\n"
                          "ANNIVERSARY:20000101\n"
                          "RELATED;TYPE=spouse;VALUE=text:Fox Mulder\n"
                          "RELATED;TYPE=child:urn:uuid:f81d4fae-7dec-11d0-a765-00a0c91e6bf6\n"
                          "RELATED;TYPE=child;VALUE=text:William\n"
                          "RELATED;TYPE=friend:https://example.com/frohike\n"
                          "RELATED:Walter Skinner\n"
                          + photoLine("PHOTO:data:image/jpeg;base64,", m_png)
                          + "NOTE:Trust no one.\n"
                            "END:VCARD\n")
            << four << m_png;
    }
    // clang-format on

    void exports()
    {
        QFETCH(QByteArray, file);
        QFETCH(AddressBookEntry, expected);
        QFETCH(QByteArray, photo);

        // The file is read once and compared field by field, so a failure names the field that
        // differs. Comparing whole entries would not show where the difference lies.
        const AddressBookEntry entry = onlyEntry(file);
        QCOMPARE(entry.formattedName, expected.formattedName);
        QCOMPARE(entry.givenName, expected.givenName);
        QCOMPARE(entry.familyName, expected.familyName);
        QCOMPARE(entry.nickname, expected.nickname);
        QCOMPARE(entry.organizationName, expected.organizationName);
        QCOMPARE(entry.jobTitle, expected.jobTitle);
        QCOMPARE(entry.note, expected.note);
        QCOMPARE(entry.phoneNumbers, expected.phoneNumbers);
        QCOMPARE(entry.emailAddresses, expected.emailAddresses);
        QCOMPARE(entry.postalAddresses, expected.postalAddresses);
        QCOMPARE(entry.birthday, expected.birthday);
        QCOMPARE(entry.relatedNames, expected.relatedNames);
        // data() gives empty bytes also for a photo whose file has changed since it was read.
        // Comparing isNull() first makes sure that a card without a photo has no reference at all,
        // and that a card with one does.
        QCOMPARE(entry.photo.isNull(), photo.isEmpty());
        QCOMPARE(entry.photo.data(), photo);
    }

    void textValues_data()
    {
        // The properties are pasted into a card of the given version. The field must be one of the
        // keys that textValues() knows; an unknown key yields an empty string and fails the row,
        // since no row expects an empty value.
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("properties");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");

        // The fold separates the bytes C3 and A9, which only together form the accented e. Lines
        // must therefore be joined as bytes before the charset is decoded, and a tab counts as a
        // fold just as a space does.
        QTest::newRow("folded inside a two-byte character, with a tab")
            << QByteArray("3.0") << QByteArray("FN:Jos\xc3\n\t\xa9 Smith\n") << "formattedName"
            << u"Jos\u00e9 Smith"_qs;
        QTest::newRow("folded inside a three-byte character")
            << QByteArray("3.0") << QByteArray("NOTE:Preis 5 \xe2\x82\n \xac\n") << "note" << u"Preis 5 \u20ac"_qs;
        // Unfolded, the line reads "TEL;TYPE=CELL:+1 555 0100". It has to be joined before it is
        // split into name, parameters and value.
        QTest::newRow("folded inside a parameter")
            << QByteArray("3.0") << QByteArray("TEL;TY\n PE=CE\n LL:+1 555 0100\n") << "phone" << u"+1 555 0100"_qs;
        // In a 2.1 card the space of a fold stays in a value, as a later row shows. Inside a
        // parameter the two halves must nevertheless be recognised as QUOTED-PRINTABLE, or the
        // note would read "Gr=FC=DFe".
        QTest::newRow("folded inside the encoding parameter")
            << QByteArray("2.1") << QByteArray("NOTE;ENCODING=QUOTED-PRI\n NTABLE;CHARSET=ISO-8859-1:Gr=FC=DFe\n")
            << "note" << u"Gr\u00fc\u00dfe"_qs;
        // The bytes C3 and 9F stand on different lines, so the soft break has to be removed and
        // the quoted-printable decoded before the bytes are read as UTF-8.
        QTest::newRow("quoted-printable soft break inside a UTF-8 character")
            << QByteArray("2.1") << QByteArray("NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Stra=C3=\n=9Fe\n")
            << "note" << u"Stra\u00dfe"_qs;
        // Here "=3D" is a real equals sign, the "=" at the end of the line is a soft break, and
        // "=0D=0A" on the next line is a line break in the text. The result is "a=b", a line feed
        // and "c".
        QTest::newRow("bare QUOTED-PRINTABLE parameter")
            << QByteArray("2.1") << QByteArray("NOTE;QUOTED-PRINTABLE:a=3Db=\n=0D=0Ac\n") << "note" << u"a=b\nc"_qs;
        // The byte 80 is a control character in true ISO-8859-1 but the euro sign in Windows-1252,
        // so text labelled with the former is expected to be read as the latter.
        QTest::newRow("ISO-8859-1 label on Windows-1252 text")
            << QByteArray("2.1") << QByteArray("FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:=80 5\n")
            << "formattedName" << u"\u20ac 5"_qs;
        QTest::newRow("KOI8-R") << QByteArray("2.1") << QByteArray("FN;CHARSET=KOI8-R:\xf7\xc1\xd3\xd1\n")
                                << "formattedName" << u"\u0412\u0430\u0441\u044f"_qs;
        // The second character is the pair 96 7B, and 7B alone is the ASCII brace. Looking at
        // single bytes for special characters before decoding can thus go wrong in this charset.
        QTest::newRow("Shift_JIS") << QByteArray("2.1") << QByteArray("FN;CHARSET=Shift_JIS:\x93\xfa\x96\x7b\n")
                                   << "formattedName" << u"\u65e5\u672c"_qs;
        // The bytes C3 A9 would be one accented e in UTF-8. A charset named in the card wins over
        // what the bytes look like, so two characters are expected.
        QTest::newRow("ISO-8859-1 label on bytes that are also UTF-8")
            << QByteArray("2.1") << QByteArray("FN;CHARSET=ISO-8859-1:Ren\xc3\xa9\n") << "formattedName"
            << u"Ren\u00c3\u00a9"_qs;
        // Without a label the bytes decide: a lone E9 is not valid UTF-8 and is read as
        // Windows-1252, while C3 A9 in the next row is valid and is read as UTF-8.
        QTest::newRow("unlabelled 8-bit text read as Windows-1252")
            << QByteArray("2.1") << QByteArray("FN:Ren\xe9\n") << "formattedName" << u"Ren\u00e9"_qs;
        QTest::newRow("unlabelled UTF-8")
            << QByteArray("3.0") << QByteArray("FN:Ren\xc3\xa9\n") << "formattedName" << u"Ren\u00e9"_qs;
        // Both "\n" and "\N" give a line feed. The doubled backslash before f must be taken as a
        // pair, leaving one backslash and a plain f, and an escaped colon loses its backslash.
        QTest::newRow("escapes of 3.0")
            << QByteArray("3.0") << QByteArray("NOTE:a\\,b\\;c\\nd\\Ne\\\\f\\:g\n") << "note" << u"a,b;c\nd\ne\\f:g"_qs;
        // A Windows path would be ruined by the rules of 3.0, where "\n" in "\new" is a line
        // break. In a 2.1 card the backslash stays unless a semicolon follows it.
        QTest::newRow("2.1 escapes only the semicolon")
            << QByteArray("2.1") << QByteArray("NOTE:C:\\temp\\new\\;x\n") << "note" << u"C:\\temp\\new;x"_qs;
        // The name must be split at the bare semicolons before the escapes are removed. In the
        // other order "O;Brien" would fall apart into family name "O" and given name "Brien".
        QTest::newRow("escaped semicolon inside a name component")
            << QByteArray("3.0") << QByteArray("N:O\\;Brien;Pat;;;\n") << "familyName" << u"O;Brien"_qs;
        QTest::newRow("lower-case property names")
            << QByteArray("3.0") << QByteArray("fn:lower case\n") << "formattedName" << u"lower case"_qs;
        // The card has no N property, so the formatted name is the only name there is and is
        // expected in the given name as well.
        QTest::newRow("4.0 card with FN only keeps the name as given name")
            << QByteArray("4.0") << QByteArray("FN:Prince\n") << "givenName" << u"Prince"_qs;
        // ADR lists the post-office box first, then the extended address, then the street. The
        // expected lines run the other way, starting with the street.
        QTest::newRow("extended address and post-office box become street lines")
            << QByteArray("3.0") << QByteArray("ADR:PO Box 7;Apt 4;12 Main St;Springfield;IL;62701;USA\n") << "street"
            << u"12 Main St\nApt 4\nPO Box 7"_qs;
        // After a soft break the next line belongs to the text as it stands. The space before "to
        // the aid" is content and not the mark of a fold, so it has to be kept, or "come" and "to"
        // would run together.
        QTest::newRow("quoted-printable soft break before a line starting with a space")
            << QByteArray("2.1")
            << QByteArray("NOTE;ENCODING=QUOTED-PRINTABLE:Now's the time =\nfor all folk to come=\n to the aid of "
                          "their country.\n")
            << "note" << u"Now's the time for all folk to come to the aid of their country."_qs;
        // The "=" asks for another line, but the next one is the END of the card. It must not be
        // swallowed into the note, because the card would then never be closed.
        QTest::newRow("quoted-printable soft break right before the card's end")
            << QByteArray("2.1") << QByteArray("NOTE;ENCODING=QUOTED-PRINTABLE:Last words=\n") << "note"
            << u"Last words"_qs;
        // In 2.1 only the line break of a fold is removed, so "folded" and " line" keep their
        // space. The next row shows the 3.0 rule, where the space goes too and "fold" and "ed
        // line" become "folded line".
        QTest::newRow("2.1 unfolding keeps the space")
            << QByteArray("2.1") << QByteArray("NOTE:folded\n line\n") << "note" << u"folded line"_qs;
        QTest::newRow("3.0 unfolding removes the space")
            << QByteArray("3.0") << QByteArray("NOTE:fold\n ed line\n") << "note" << u"folded line"_qs;
        QTest::newRow("telephone as a tel: URI")
            << QByteArray("4.0") << QByteArray("TEL;VALUE=uri;TYPE=cell:tel:+49-30-1234\n") << "phone"
            << u"+49-30-1234"_qs;
    }

    void textValues()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, properties);
        QFETCH(QString, field);
        QFETCH(QString, expected);

        // onlyEntry() also demands that the card counts as readable, so each row checks that its
        // odd spelling does not cost the whole card.
        const AddressBookEntry entry = onlyEntry(crlf(card(properties, version)));
        // value(0) returns a default element when the list is empty, so a missing phone number or
        // address fails the comparison instead of stopping the program on a bad index.
        const QHash<QString, QString> fields = {
            {"formattedName", entry.formattedName}, {"givenName", entry.givenName},
            {"familyName", entry.familyName},       {"note", entry.note},
            {"phone", entry.phoneNumbers.value(0)}, {"street", entry.postalAddresses.value(0).street},
        };
        QCOMPARE(fields.value(field), expected);
    }

    void birthdays_data()
    {
        // The last column is what date() must return for the birthday, and an invalid QDate where
        // no birthday is expected.
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<std::optional<BirthdayComponents>>("expected");
        QTest::addColumn<QDate>("date");

        // The result is wrapped in an optional because the type streamed into a row has to match
        // the type of its column exactly. Passing {} as the year gives a birthday without one.
        const auto on = [](std::optional<int> year, int month, int day) {
            return std::optional(BirthdayComponents{year, month, day});
        };
        const std::optional<BirthdayComponents> none;
        QTest::newRow("date") << QByteArray("BDAY:1985-04-15") << on(1985, 4, 15) << QDate(1985, 4, 15);
        QTest::newRow("basic date") << QByteArray("BDAY:19850415") << on(1985, 4, 15) << QDate(1985, 4, 15);
        QTest::newRow("date-time in UTC")
            << QByteArray("BDAY:1985-04-15T23:30:00Z") << on(1985, 4, 15) << QDate(1985, 4, 15);
        // 23:30 at eight hours behind UTC is already 07:30 on 16 April in UTC. The 15th is
        // expected, so the date part is used without any conversion between time zones.
        QTest::newRow("date-time with offset, date as written")
            << QByteArray("BDAY:19850415T233000-0800") << on(1985, 4, 15) << QDate(1985, 4, 15);
        // A birthday without year is placed in the year 2000 by date(). That is a leap year, so 29
        // February, tested further down, forms a valid date too.
        QTest::newRow("no year, basic") << QByteArray("BDAY:--0415") << on({}, 4, 15) << QDate(2000, 4, 15);
        QTest::newRow("no year, extended") << QByteArray("BDAY:--04-15") << on({}, 4, 15) << QDate(2000, 4, 15);
        QTest::newRow("Apple's omitted year")
            << QByteArray("BDAY;X-APPLE-OMIT-YEAR=1604:1604-04-15") << on({}, 4, 15) << QDate(2000, 4, 15);
        QTest::newRow("Apple's omitted year, date-time")
            << QByteArray("BDAY;X-APPLE-OMIT-YEAR=1604:1604-04-15T00:00:00") << on({}, 4, 15) << QDate(2000, 4, 15);
        // Without X-APPLE-OMIT-YEAR the year 1604 is an ordinary year and must be kept, so the
        // number alone may not be treated as a missing year.
        QTest::newRow("year 1604 without the parameter")
            << QByteArray("BDAY:1604-04-15") << on(1604, 4, 15) << QDate(1604, 4, 15);
        QTest::newRow("29 February without year survives")
            << QByteArray("BDAY:--0229") << on({}, 2, 29) << QDate(2000, 2, 29);
        QTest::newRow("29 February of a leap year")
            << QByteArray("BDAY:1980-02-29") << on(1980, 2, 29) << QDate(1980, 2, 29);
        // 1981 is no leap year, so the day does not exist. The birthday is dropped rather than
        // moved to 28 February or 1 March.
        QTest::newRow("29 February of another year") << QByteArray("BDAY:1981-02-29") << none << QDate();
        QTest::newRow("text") << QByteArray("BDAY;VALUE=text:circa 1800") << none << QDate();
        // Both a month and a day are needed: "---15" lacks the month, and "1985-04" in the next
        // row lacks the day.
        QTest::newRow("day only") << QByteArray("BDAY:---15") << none << QDate();
        QTest::newRow("year and month only") << QByteArray("BDAY:1985-04") << none << QDate();
        QTest::newRow("month 13") << QByteArray("BDAY:--1304") << none << QDate();
        QTest::newRow("empty") << QByteArray("BDAY:") << none << QDate();
    }

    void birthdays()
    {
        QFETCH(QByteArray, property);
        QFETCH(std::optional<BirthdayComponents>, expected);
        QFETCH(QDate, date);

        // A birthday that forms no date leaves the entry readable, without birthday.
        const AddressBookEntry entry = onlyEntry(crlf(card("FN:Someone\n" + property + "\n")));
        QCOMPARE(entry.formattedName, u"Someone"_qs);
        QCOMPARE(entry.birthday, expected);
        // The birthday must be checked before date() is called on it. Without one an invalid QDate
        // takes its place, which equals the invalid QDate of the row.
        QCOMPARE(entry.birthday ? entry.birthday->date() : QDate(), date);
    }

    void photos_data()
    {
        // The photo column holds complete lines including the last line feed, because photos()
        // puts FN before them and TEL behind them.
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("photo");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray jpeg64 = m_jpeg.toBase64();
        const QByteArray png64 = m_png.toBase64();
        QTest::newRow("ENCODING=b") << QByteArray("3.0") << photoLine("PHOTO;ENCODING=b;TYPE=JPEG:", m_jpeg) << m_jpeg;
        QTest::newRow("ENCODING=BASE64 folded with tabs")
            << QByteArray("3.0") << folded("PHOTO;ENCODING=BASE64;TYPE=PNG:" + png64, 60, "\t") + "\n"
            << m_png;
        // The data starts on the line after the property and its lines carry no indent, so they do
        // not look like folds. The blank line marks their end.
        QTest::newRow("2.1 BASE64, lines not indented, ending at a blank line")
            << QByteArray("2.1") << "PHOTO;BASE64;JPEG:\n" + folded(jpeg64, 64, "") + "\n\n"
            << m_jpeg;
        // Nothing but the next property, the TEL line added by photos(), ends the data here. Its
        // colon is no base64 character, and the phone number must still be found.
        QTest::newRow("2.1 BASE64, lines not indented, no blank line")
            << QByteArray("2.1") << "PHOTO;ENCODING=BASE64;TYPE=PNG:" + folded(png64, 64, "") + "\n"
            << m_png;
        QTest::newRow("data: URI of a PNG said to be JPEG")
            << QByteArray("4.0") << photoLine("PHOTO:data:image/jpeg;base64,", m_png) << m_png;
        QTest::newRow("data: URI with media type parameter")
            << QByteArray("4.0") << photoLine("PHOTO;MEDIATYPE=image/png:data:image/png;base64,", m_png) << m_png;
        // This URI has no ";base64", so its data is percent-encoded and has to be decoded in that
        // way to give back the PNG bytes.
        QTest::newRow("data: URI percent-encoded")
            << QByteArray("4.0") << folded("PHOTO:data:image/png," + m_png.toPercentEncoding()) + "\n"
            << m_png;
        // The backslash before the comma is a vCard escape and no part of the URI. It has to go
        // before the header of the data: URI can be told from its data.
        QTest::newRow("data: URI with its comma escaped")
            << QByteArray("3.0") << photoLine("PHOTO;VALUE=uri:data:image/png;base64\\,", m_png) << m_png;
        QTest::newRow("3.0 data: URI as VALUE=uri")
            << QByteArray("3.0") << photoLine("PHOTO;VALUE=uri:data:image/jpeg;base64,", m_jpeg) << m_jpeg;
        // Only one photo fits into an entry, and the first in the file is kept. PNG and JPEG
        // differ, so the comparison shows which one was taken.
        QTest::newRow("first of two photos")
            << QByteArray("3.0")
            << photoLine("PHOTO;ENCODING=b;TYPE=PNG:", m_png) + photoLine("PHOTO;ENCODING=b;TYPE=JPEG:", m_jpeg)
            << m_png;
        // Neither a link nor an empty value gives a picture. Both rows expect a null photo in a
        // card that is otherwise read in full.
        QTest::newRow("link to a photo elsewhere")
            << QByteArray("4.0") << QByteArray("PHOTO:https://example.com/photo.jpg\n") << QByteArray();
        QTest::newRow("empty photo")
            << QByteArray("3.0") << QByteArray("PHOTO;ENCODING=b;TYPE=JPEG:\n") << QByteArray();
    }

    void photos()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, photo);
        QFETCH(QByteArray, expected);

        // The properties after the photo are read as usual.
        const AddressBookEntry entry = onlyEntry(crlf(card("FN:Before\n" + photo + "TEL:+1 555 0100\n", version)));
        QCOMPARE(entry.formattedName, u"Before"_qs);
        QCOMPARE(entry.phoneNumbers, QStringList{u"+1 555 0100"_qs});
        QCOMPARE(entry.photo.isNull(), expected.isEmpty());
        QCOMPARE(entry.photo.data(), expected);
    }

    void photoOfAChangedFileIsNoLongerRead()
    {
        const QString path = m_files.write(crlf(card("FN:Someone\n" + photoLine("PHOTO;ENCODING=b:", m_jpeg))));
        const AddressBookContents contents = readAddressBook(path);
        QCOMPARE(contents.entries.size(), 1);
        // The reference is copied out of the contents and used on its own. The next comparison
        // proves that it works at first, so the empty result at the end can only come from the
        // change to the file.
        const PhotoReference photo = contents.entries.constFirst().photo;
        QCOMPARE(photo.data(), m_jpeg);

        QFile file(path);
        // Appending leaves the bytes of the photo intact and in place. The reference must
        // therefore notice that the file itself has changed, not merely that the data no longer
        // decodes.
        QVERIFY(file.open(QIODevice::Append));
        file.write("X-EXTRA:1\r\n");
        // QFile buffers what is written, so the file has to be closed before the change is sure to
        // be visible to the next reader.
        file.close();
        QCOMPARE(photo.data(), QByteArray());
    }

    void relatedNames_data()
    {
        QTest::addColumn<QByteArray>("properties");
        QTest::addColumn<QList<RelatedName>>("expected");

        // "ITEM1" and "item1" are the same group, so the label written under one spelling applies
        // to the name under the other.
        QTest::newRow("group names ignore case")
            << QByteArray("ITEM1.X-ABRELATEDNAMES:Tom\nitem1.X-ABLabel:_$!<Partner>!$_\n")
            << QList<RelatedName>{{"_$!<Partner>!$_", "Tom"}};
        // The only label in the card belongs to item2, so the name in item1 keeps an empty label
        // instead of borrowing it.
        QTest::newRow("the label of another group does not apply")
            << QByteArray("item1.X-ABRELATEDNAMES:Tom\nitem2.X-ABLabel:_$!<Spouse>!$_\n")
            << QList<RelatedName>{{"", "Tom"}};
        QTest::newRow("no group, no label") << QByteArray("X-ABRELATEDNAMES:Tom\n") << QList<RelatedName>{{"", "Tom"}};
        // The types of one TYPE parameter stay together as one label, "child,friend". PREF says
        // something about order and not about the relation, so it does not enter the label.
        QTest::newRow("RELATED with two types, PREF left out")
            << QByteArray("RELATED;TYPE=child,friend;PREF=1;VALUE=text:Max\n")
            << QList<RelatedName>{{"child,friend", "Max"}};
        QTest::newRow("RELATED naming a card by URI names no one")
            << QByteArray("RELATED;TYPE=spouse:urn:uuid:03a0e51f-d1aa-4385-8a53-e29025acd8af\n")
            << QList<RelatedName>{};
    }

    void relatedNames()
    {
        QFETCH(QByteArray, properties);
        QFETCH(QList<RelatedName>, expected);

        QCOMPARE(onlyEntry(crlf(card("FN:Someone\n" + properties))).relatedNames, expected);
    }

    void undecodableValuesTheImportDoesWithoutKeepTheCard_data()
    {
        QTest::addColumn<QByteArray>("properties");

        // The $ is not in the base64 alphabet. The photo is lost, but the card is kept.
        QTest::newRow("bad base64 photo") << QByteArray("PHOTO;ENCODING=b:abc$def\n");
        // Four base64 characters give three bytes, so five leave one over, and its six bits are
        // too few for another byte.
        QTest::newRow("base64 of impossible length") << QByteArray("PHOTO;ENCODING=b:abcde\n");
        QTest::newRow("padding inside base64") << QByteArray("PHOTO;ENCODING=b:ab==cdef\n");
        QTest::newRow("data: URI with bad base64") << QByteArray("PHOTO:data:image/png;base64,#!?\n");
        // The formatted name cannot be decoded, but the card built in the test also has an N
        // property that names the person.
        QTest::newRow("unknown charset in the formatted name") << QByteArray("FN;CHARSET=X-NO-SUCH-CHARSET:R\xe9my\n");
        // The byte FF never occurs in UTF-8. Only the address containing it may be dropped, and
        // the one before it stays.
        QTest::newRow("bad bytes in a second e-mail address")
            << QByteArray("EMAIL:kept@example.org\nEMAIL;CHARSET=UTF-8:\xff@example.org\n");
        // A label counts only where the entry uses it. The same damage to the label of a related
        // name makes the card unreadable in the last table of this class.
        QTest::newRow("unknown charset in the label of a web address")
            << QByteArray("item2.URL:https\\://example.com\nitem2.X-ABLabel;CHARSET=X-NO-SUCH:\xe9\n");
        QTest::newRow("bad bytes in Android's row of another kind")
            << QByteArray("X-ANDROID-CUSTOM;CHARSET=UTF-8:vnd.android.cursor.item/contact_event;\xff\n");
    }

    void undecodableValuesTheImportDoesWithoutKeepTheCard()
    {
        QFETCH(QByteArray, properties);

        // The damaged lines stand between good ones. The name and address before them and the note
        // after them show that reading goes on past the damage.
        const AddressBookEntry entry =
            onlyEntry(crlf(card("N:Kept;Anna;;;\nEMAIL:kept@example.org\n" + properties + "NOTE:After\n")));
        QCOMPARE(entry.givenName, u"Anna"_qs);
        // Only the first address is compared, because one row adds e-mail lines of its own.
        QCOMPARE(entry.emailAddresses.value(0), u"kept@example.org"_qs);
        QCOMPARE(entry.note, u"After"_qs);
        QVERIFY(entry.photo.isNull());
    }

    void lineEndsAndUtf16_data()
    {
        QTest::addColumn<QByteArray>("file");

        const QByteArray lines =
            card("N:Lee;Anna;;;\nNOTE:A note\nTEL:+1 555 0100\n" + photoLine("PHOTO;ENCODING=b;TYPE=PNG:", m_png));
        // replace() changes the array it is called on, so each variant needs its own copy of the
        // lines.
        QByteArray crcrlf = lines;
        QByteArray crOnly = lines;
        QTest::newRow("CR LF") << crlf(lines);
        QTest::newRow("LF") << lines;
        // Two carriage returns before the line feed still have to read as one line end.
        QTest::newRow("CR CR LF") << crcrlf.replace("\n", "\r\r\n");
        QTest::newRow("CR only") << crOnly.replace("\n", "\r");
        const QString text = QString::fromUtf8(crlf(lines));
        // The byte order mark comes first and fixes the order of the bytes. The letter B, U+0042,
        // then becomes 42 00 in the little-endian file and 00 42 in the big-endian one.
        QByteArray little("\xFF\xFE");
        QByteArray big("\xFE\xFF");
        for (const QChar c : text) {
            little.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            big.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        }
        QTest::newRow("UTF-16 little-endian with byte order mark") << little;
        QTest::newRow("UTF-16 big-endian with byte order mark") << big;
    }

    void lineEndsAndUtf16()
    {
        QFETCH(QByteArray, file);

        const AddressBookEntry entry = onlyEntry(file);
        QCOMPARE(entry.givenName, u"Anna"_qs);
        QCOMPARE(entry.note, u"A note"_qs);
        QCOMPARE(entry.phoneNumbers, QStringList{u"+1 555 0100"_qs});
        // In the UTF-16 rows each base64 character takes two bytes in the file, so data() can only
        // return the PNG if it allows for the encoding when it fetches the photo.
        QCOMPARE(entry.photo.data(), m_png);
    }

    void sourcesThatAreNoFilesAreRefused()
    {
        // Opening a pipe that nobody writes to blocks, and /dev/zero never ends. The test would
        // hang if either were read like a file, so they have to be refused beforehand. The name
        // ends in .vcf so that the pipe looks like a card when its folder is read at the end.
        const QString fifo = m_files.folder() + u"/pipe.vcf"_qs;
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const QString &path : {fifo, u"/dev/zero"_qs}) {
            const AddressBookContents contents = readAddressBook(path);
            QVERIFY2(contents.errorMessage.contains(u"no file of contacts"_qs), qPrintable(contents.errorMessage));
            QVERIFY(contents.entries.isEmpty());
        }
        // In a folder, a pipe is no card file.
        QCOMPARE(readAddressBook(m_files.folder()).errorMessage, QString());
    }

    void byteOrderMarkIsPassedOver()
    {
        // If the three bytes of the UTF-8 mark were left in place, the first line would not be
        // BEGIN:VCARD and the card would be missed.
        QCOMPARE(onlyEntry("\xEF\xBB\xBF" + crlf(card("FN:First\n"))).formattedName, u"First"_qs);
    }

    // clang-format off
    void unreadableCardsAreSkippedAndCounted_data()
    {
        // The names are those of the cards that survive, in the order of the file. The count
        // covers cards that were begun but could not be used.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("unreadable");

        const QByteArray good = card("FN:Good\n");
        const QByteArray other = card("FN:Other\n");
        // The fixed seed gives the same junk in every run, so a failure can be repeated.
        QRandomGenerator random(12);
        QByteArray junk(4096, '\0');
        for (char &byte : junk)
            byte = char(random.bounded(256));
        // The line feed makes sure that the card after the junk begins on a line of its own.
        const QByteArray junkLines = junk + "\n";

        // The good card before the cut is kept, and the BEGIN without an END counts as one
        // unreadable card.
        QTest::newRow("unterminated at the end") << crlf(good + "BEGIN:VCARD\nVERSION:3.0\nFN:Cut off\n")
                                                 << QStringList{"Good"} << 1;
        // A second BEGIN gives up the card that is still open, which is counted, and starts
        // afresh. "Other" is therefore read in full although it stands inside the broken card.
        QTest::newRow("a card begun inside another")
            << crlf("BEGIN:VCARD\nFN:Cut off\n" + other + good) << QStringList{"Other", "Good"} << 1;
        // Here the text that cannot be decoded is a note, which the entry would carry. The card is
        // skipped instead of being imported with its note missing.
        QTest::newRow("unknown charset")
            << crlf(card("FN:Bad\nNOTE;CHARSET=X-NO-SUCH-CHARSET:R\xe9my\n", "2.1") + good) << QStringList{"Good"}
            << 1;
        QTest::newRow("bytes invalid in the charset named")
            << crlf(card("FN:Bad\nN;CHARSET=UTF-8:\xff\xfe;Bad\n") + good) << QStringList{"Good"} << 1;
        QTest::newRow("control characters in a value")
            << crlf(card(QByteArray("FN:Bad\nTEL:555\0 1234\n", 22)) + good) << QStringList{"Good"} << 1;
        QTest::newRow("undecodable label of a related name")
            << crlf(card("FN:Bad\nitem1.X-ABRELATEDNAMES:Tom\nitem1.X-ABLabel;CHARSET=X-NO-SUCH:\xe9\n") + good)
            << QStringList{"Good"} << 1;
        // Each line in the file is short, but joined they exceed kMaximumLineLength. The limit has
        // to hold for the unfolded value too, not just for single lines.
        QTest::newRow("a folded value too long for a vCard")
            << crlf("BEGIN:VCARD\nFN:Long\n"
                    + folded("NOTE:" + QByteArray(LineReader::kMaximumLineLength + 10, 'x'), 4096) + "\nEND:VCARD\n"
                    + good)
            << QStringList{"Good"} << 1;
        // The junk is added outside crlf(), so its random bytes reach the file unchanged. Inside a
        // card it spoils that card only, and the one after END is read again.
        QTest::newRow("binary junk inside a card")
            << crlf(good + "BEGIN:VCARD\nVERSION:3.0\nFN:Junk\n") + junkLines + crlf("END:VCARD\n" + other)
            << QStringList{"Good", "Other"} << 1;
        // Between cards there is nothing to lose, so the same junk leaves the count at 0.
        QTest::newRow("binary junk between cards is passed over")
            << crlf(good) + junkLines + crlf(other) << QStringList{"Good", "Other"} << 0;
        // The limit is exceeded by one physical line this time. The reader has to find its way to
        // the end of that line and go on with the next card.
        QTest::newRow("a line too long for a vCard")
            << crlf("BEGIN:VCARD\nFN:Long\nNOTE:") + QByteArray(LineReader::kMaximumLineLength + 10, 'x')
                   + crlf("\nEND:VCARD\n" + good)
            << QStringList{"Good"} << 1;
        // The line has no colon, so it cannot be split into a name and a value, and the card
        // counts as unreadable.
        QTest::newRow("a line that is no property")
            << crlf(card("FN:Bad\nthis is no property\n") + good) << QStringList{"Good"} << 1;
        // The END line right after the soft break has to close the card. If it were taken as more
        // text, "Soft" would run into "Good" and be lost.
        QTest::newRow("quoted-printable soft break right before the end")
            << crlf("BEGIN:VCARD\nVERSION:2.1\nFN:Soft\nNOTE;ENCODING=QUOTED-PRINTABLE:Hello=\nEND:VCARD\n" + good)
            << QStringList{"Soft", "Good"} << 0;
        // Nothing in the junk begins a card, so there is nothing to count, and the same goes for
        // the empty file.
        QTest::newRow("a file of binary junk") << junk << QStringList{} << 0;
        QTest::newRow("an empty file") << QByteArray() << QStringList{} << 0;
        QTest::newRow("no line break after the end") << QByteArray("BEGIN:VCARD\r\nFN:Good\r\nEND:VCARD")
                                                     << QStringList{"Good"} << 0;
    }
    // clang-format on

    void unreadableCardsAreSkippedAndCounted()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, names);
        QFETCH(int, unreadable);

        // onlyEntry() would not do here, since it accepts just one readable card, while these
        // files may hold several or none.
        const AddressBookContents contents = m_files.read(file);
        QStringList read;
        for (const AddressBookEntry &entry : contents.entries)
            read.append(entry.formattedName);
        QCOMPARE(read, names);
        QCOMPARE(contents.unreadableCount, unreadable);
        // Skipped cards are reported by their number alone. The error message stays empty even
        // when no card could be read from the file.
        QCOMPARE(contents.errorMessage, QString());
    }
};

QTEST_GUILESS_MAIN(TestVCard)
#include "tst_vcard.moc"
