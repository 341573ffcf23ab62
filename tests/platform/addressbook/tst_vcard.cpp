// Reading vCards as real exporters write them: whole cards shaped like the exports of Apple,
// Google, Android, Outlook and Evolution and a vCard 4.0 writer, then one table per concern
// (line folding and character sets, escapes, birthdays, photos, related names) and the cards
// that cannot be read.
#include "TestPictures.h"
#include "VCardFiles.h"
#include "platform/addressbook/AddressBookEntry.h"

#include <QRandomGenerator>
#include <QTest>

Q_DECLARE_METATYPE(AddressBookEntry)
Q_DECLARE_METATYPE(std::optional<BirthdayComponents>)

namespace {

char *toString(const BirthdayComponents &birthday)
{
    return QTest::toString(QStringLiteral("%1-%2-%3")
                               .arg(birthday.year ? QString::number(*birthday.year) : QStringLiteral("----"))
                               .arg(birthday.month)
                               .arg(birthday.day));
}

QByteArray photoLine(const QByteArray &head, const QByteArray &picture)
{
    return folded(head + picture.toBase64()) + "\n";
}

} // namespace

namespace QTest {
template <>
char *toString(const std::optional<BirthdayComponents> &birthday)
{
    return birthday ? ::toString(*birthday) : qstrdup("none");
}
template <>
char *toString(const PostalAddress &address)
{
    return QTest::toString(QStringList{address.street, address.city, address.state, address.postalCode,
                                       address.country}.join(u'|'));
}
template <>
char *toString(const RelatedName &related)
{
    return QTest::toString(related.label + u'=' + related.name);
}
} // namespace QTest

class TestVCard : public QObject
{
    Q_OBJECT

private:
    VCardFiles m_files;
    QByteArray m_jpeg;
    QByteArray m_png;

    // The one entry `file` holds, or a failure.
    AddressBookEntry onlyEntry(const QByteArray &file)
    {
        const AddressBookContents contents = m_files.read(file);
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
        QVERIFY(m_files.isValid());
        m_jpeg = testpictures::jpeg(testpictures::quadrants({48, 32}), 80);
        m_png = testpictures::png(testpictures::quadrants({20, 20}));
        QVERIFY(m_jpeg.startsWith("\xff\xd8"));
        QVERIFY(m_png.startsWith("\x89PNG"));
    }

    void exports_data()
    {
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
        apple.note = "Met at WWDC, 2019.\nLikes apples.";
        apple.phoneNumbers = {"(408) 555-0101", "+1 408 555 0102"};
        apple.emailAddresses = {"johnny@example.com", "j.appleseed@example.org"};
        apple.postalAddresses = {{"1 Infinite Loop\nBuilding 2", "Cupertino", "CA", "95014", "United States"}};
        apple.birthday = BirthdayComponents{1985, 4, 15};
        apple.relatedNames = {{"_$!<Spouse>!$_", "Jane Appleseed"},
                              {"_$!<Son>!$_", "Max Appleseed"},
                              {"Godfather", "Bob Builder"}};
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

        AddressBookEntry company;
        company.formattedName = "Acme Corp";
        company.organizationName = "Acme Corp";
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
        android.note = "Erste Zeile mit einem langen Text, der umbrochen werden mu\u00df.\nZweite Zeile";
        android.phoneNumbers = {"+49 151 2345678", "030 1234567"};
        android.emailAddresses = {"juergen@example.de", "j.mueller@example.com"};
        android.postalAddresses = {{"Hauptstra\u00dfe 5\nHinterhaus", "Berlin", "", "10115", "Deutschland"}};
        android.birthday = BirthdayComponents{1979, 2, 28};
        android.relatedNames = {{"Spouse", "Anna M\u00fcller"}, {"Child", "Lena"}, {"Godson", "Paul"}};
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
        outlook.organizationName = "Caf\u00e9 Central GmbH";
        outlook.jobTitle = "K\u00f6chin";
        outlook.note = "Preis: 5 \u20ac\n\u201eZitat\u201c";
        outlook.phoneNumbers = {"+49 89 123456", "+49 170 1234567"};
        outlook.emailAddresses = {"zoe@example.de"};
        outlook.postalAddresses = {{"Marienplatz 1", "M\u00fcnchen", "Bayern", "80331", "Deutschland"}};
        outlook.birthday = BirthdayComponents{1980, 2, 29};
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
        evolution.note = "Line one\nLine two, with a comma; a semicolon and a \\ backslash";
        evolution.phoneNumbers = {"+44 7700 900123"};
        evolution.emailAddresses = {"gina@example.org"};
        evolution.postalAddresses = {{"10 Downing St", "London", "", "SW1A 2AA", "UK"}};
        evolution.birthday = BirthdayComponents{1990, 7, 1};
        evolution.relatedNames = {{"spouse", "Sam Gnome"}};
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
        four.relatedNames = {{"spouse", "Fox Mulder"}, {"child", "William"}, {"", "Walter Skinner"}};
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

    void exports()
    {
        QFETCH(QByteArray, file);
        QFETCH(AddressBookEntry, expected);
        QFETCH(QByteArray, photo);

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
        QCOMPARE(entry.photo.isNull(), photo.isEmpty());
        QCOMPARE(entry.photo.data(), photo);
    }
};

QTEST_GUILESS_MAIN(TestVCard)
#include "tst_vcard.moc"
