// The friend editor's import of an address-book entry: what each form field gets, and which
// fields an entry without the property leaves alone.
#include "support/TestPictures.h"
#include "VCardFiles.h"
#include "platform/addressbook/ImportContact.h"

#include <QImage>
#include <QTest>

// Checks importContact, which turns an address-book entry into the values the friend editor's form
// takes over. Most tests fill in a bare AddressBookEntry by hand and look at one part of the
// result; only the photo test goes through a card file. An optional without a value means that the
// form keeps what it has, while the plain strings for name, spouse and kids, and the note, are set
// even when the entry has nothing for them.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<BirthdayComponents>)

class TestImportContact : public QObject
{
    Q_OBJECT

private slots:
    // The name is given name, one space, family name, with no trimming. A missing part therefore
    // leaves its space behind: "Anna" alone becomes "Anna " and an entry without either becomes a
    // single space.
    void nameIsGivenSpaceFamilyAsTheyStand_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("name");

        QTest::newRow("given name only") << "Anna"
                                         << ""
                                         << "Anna ";
        QTest::newRow("both") << "Anna"
                              << "Lee"
                              << "Anna Lee";
        QTest::newRow("family name only") << ""
                                          << "Lee"
                                          << " Lee";
        QTest::newRow("neither") << ""
                                 << ""
                                 << " ";
        // Three spaces come from the parts and one from the join, so two of them meet in the
        // middle: " Anna " + " " + "Lee ".
        QTest::newRow("spaces kept") << " Anna "
                                     << "Lee "
                                     << " Anna  Lee ";
    }

    void nameIsGivenSpaceFamilyAsTheyStand()
    {
        QFETCH(QString, given);
        QFETCH(QString, family);
        QFETCH(QString, name);

        AddressBookEntry entry;
        entry.givenName = given;
        entry.familyName = family;
        QCOMPARE(importContact(entry).memberName, name);
    }

    void firstPhoneAndEmailInTheEntrysOrder()
    {
        AddressBookEntry entry;
        // Two of each, so that taking the last or joining them would show. The number is passed on
        // as written, without any reformatting.
        entry.phoneNumbers = {"(408) 555-0101", "+1 408 555 0102"};
        entry.emailAddresses = {"first@example.com", "second@example.com"};
        const ImportedContact contact = importContact(entry);
        QCOMPARE(contact.memberPhone, std::optional<QString>(u"(408) 555-0101"_qs));
        QCOMPARE(contact.memberEmail, std::optional<QString>(u"first@example.com"_qs));
    }

    // Having no value is not the same as having an empty string, which would clear the field in
    // the form. Name, note and relations are not listed because they are set in any case.
    void anEntryWithoutAPropertyLeavesItsFieldAlone()
    {
        const ImportedContact contact = importContact(AddressBookEntry());
        QCOMPARE(contact.memberEmail, std::nullopt);
        QCOMPARE(contact.memberPhone, std::nullopt);
        QCOMPARE(contact.nickname, std::nullopt);
        QCOMPARE(contact.occupation, std::nullopt);
        QVERIFY(!contact.address);
        QVERIFY(!contact.imageData);
        QVERIFY(!contact.birthday);
    }

    void nickname()
    {
        AddressBookEntry entry;
        entry.nickname = "Jo";
        QCOMPARE(importContact(entry).nickname, std::optional<QString>(u"Jo"_qs));
    }

    // The comma is written only between two parts that are both there, so one alone stands without
    // it.
    void occupationJoinsJobTitleAndOrganisation_data()
    {
        QTest::addColumn<QString>("jobTitle");
        QTest::addColumn<QString>("organization");
        QTest::addColumn<std::optional<QString>>("occupation");

        QTest::newRow("both") << "Engineer"
                              << "Acme" << std::optional<QString>(u"Engineer, Acme"_qs);
        QTest::newRow("organisation only") << ""
                                           << "Acme" << std::optional<QString>(u"Acme"_qs);
        QTest::newRow("job title only") << "Engineer"
                                        << "" << std::optional<QString>(u"Engineer"_qs);
        // With neither part the result has no value, so an occupation already in the form is kept.
        QTest::newRow("neither: unchanged") << ""
                                            << "" << std::optional<QString>();
    }

    void occupationJoinsJobTitleAndOrganisation()
    {
        QFETCH(QString, jobTitle);
        QFETCH(QString, organization);
        QFETCH(std::optional<QString>, occupation);

        AddressBookEntry entry;
        entry.jobTitle = jobTitle;
        entry.organizationName = organization;
        QCOMPARE(importContact(entry).occupation, occupation);
    }

    // Line breaks at the start are dropped, then the street is cut at the first one left. That
    // break belongs to neither line, and whatever follows it goes into the second line unchanged.
    void streetSplitsIntoTwoLines_data()
    {
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");

        QTest::newRow("two lines") << "12 Main St\nApt 4"
                                   << "12 Main St"
                                   << "Apt 4";
        QTest::newRow("one line") << "12 Main St"
                                  << "12 Main St"
                                  << "";
        QTest::newRow("starts with a line break") << "\n12 Main St"
                                                  << "12 Main St"
                                                  << "";
        // Both leading breaks go, the cut falls after "12 Main St", and the break between "Apt 4"
        // and "Back door" stays inside the second line.
        QTest::newRow("empty lines before, more lines after") << "\n\n12 Main St\nApt 4\nBack door"
                                                              << "12 Main St"
                                                              << "Apt 4\nBack door";
        // Only one of the two breaks is used up by the cut; the other stays at the start of the
        // second line.
        QTest::newRow("empty line after the first") << "12 Main St\n\nApt 4"
                                                    << "12 Main St"
                                                    << "\nApt 4";
        QTest::newRow("ends with a line break") << "12 Main St\n"
                                                << "12 Main St"
                                                << "";
        // Nothing but line breaks, or nothing: both lines empty.
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("only line breaks") << "\n\n"
                                          << ""
                                          << "";
    }

    void streetSplitsIntoTwoLines()
    {
        QFETCH(QString, street);
        QFETCH(QString, line1);
        QFETCH(QString, line2);

        AddressBookEntry entry;
        // The second address shares no value with the first, so any of its parts in the result
        // would show that the wrong one was read.
        entry.postalAddresses = {{street, "Springfield", "", "62701", "USA"},
                                 {"Other St", "Elsewhere", "XX", "00000", "Nowhere"}};
        const ImportedContact contact = importContact(entry);
        // An address with an empty street still counts as an address, so its city and the rest are
        // taken over. Only an entry without any address leaves the form's alone.
        QVERIFY(contact.address);
        QCOMPARE(contact.address->addressLine1, line1);
        QCOMPARE(contact.address->addressLine2, line2);
        QCOMPARE(contact.address->city, u"Springfield"_qs);
        // The state was given as an empty string; QString's comparison treats a null and an empty
        // string as equal.
        QCOMPARE(contact.address->state, QString());
        QCOMPARE(contact.address->postalCode, u"62701"_qs);
        QCOMPARE(contact.address->country, u"USA"_qs);
    }

    void noteIsAlwaysSetStyledAsALabel()
    {
        AddressBookEntry entry;
        entry.note = "Likes tea.\nHates coffee.";
        const AttributedText notes = importContact(entry).notes;
        QCOMPARE(notes.text(), entry.note);
        // One run over the whole text, line break included, with font, size and colour left unset.
        QCOMPARE(notes.runs().size(), 1);
        const TextRun run = notes.runs().constFirst();
        QCOMPARE(run.start, 0);
        QCOMPARE(run.length, entry.note.size());
        QCOMPARE(run.fontFamily, QString()); // the reader's default: the system font
        QCOMPARE(run.pointSize, 0.0);        // at the label size
        QVERIFY(!run.color.isValid());       // in the label colour

        // Unlike the optional fields, the note has no way to say "unchanged": an entry without one
        // gives an empty text.
        QCOMPARE(importContact(AddressBookEntry()).notes, AttributedText());
    }

    // The label alone decides, by whether it contains one of the keywords in any case. Names that
    // match are joined with ", " in the entry's order, and one label may count for both fields.
    void relationsByKeywordsInTheirLabels_data()
    {
        QTest::addColumn<QList<RelatedName>>("related");
        QTest::addColumn<QString>("spouse");
        QTest::addColumn<QString>("kids");

        QTest::newRow("husband, son, daughter")
            << QList<RelatedName>{{"_$!<Husband>!$_", "Tom"}, {"_$!<Son>!$_", "Max"}, {"_$!<Daughter>!$_", "Lea"}}
            << "Tom"
            << "Max, Lea";
        // "person" ends in "son", and a keyword is found anywhere in the label, not only as a word
        // of its own.
        QTest::newRow("person counts as son") << QList<RelatedName>{{"person", "Pat"}} << ""
                                              << "Pat";
        // Contains "son" as well as "partner", so Kim appears in both fields.
        QTest::newRow("godson partner in both") << QList<RelatedName>{{"godson partner", "Kim"}} << "Kim"
                                                << "Kim";
        QTest::newRow("any case") << QList<RelatedName>{{"SPOUSE", "Sam"}, {"Grandchild", "Ada"}} << "Sam"
                                  << "Ada";
        QTest::newRow("several partners in order")
            << QList<RelatedName>{{"_$!<Partner>!$_", "Alex"}, {"Wife", "Bea"}, {"my fiance", "Cy"}} << "Alex, Bea, Cy"
            << "";
        // The second name has "Son" in it but an empty label, which shows that names are not
        // searched for keywords.
        QTest::newRow("other relations and unlabelled names left out")
            << QList<RelatedName>{{"_$!<Friend>!$_", "Fred"}, {"", "Nolabel Son"}, {"_$!<Mother>!$_", "Mum"}} << ""
            << "";
        // Both are empty strings here and not missing values, so the import sets them to empty.
        QTest::newRow("no relations empty both") << QList<RelatedName>{} << ""
                                                 << "";
        // Every partner word, as written and in capitals.
        for (const char *keyword : {"spouse", "partner", "boyfriend", "girlfriend", "husband", "wife", "fiance"}) {
            // Seven words in two spellings make fourteen rows, and each row's name holds the
            // label, so a failure tells which word and which case it was.
            for (const QString &label : {QString::fromLatin1(keyword), QString::fromLatin1(keyword).toUpper()})
                QTest::addRow("partner word %s", qPrintable(label)) << QList<RelatedName>{{label, "Robin"}} << "Robin"
                                                                    << "";
        }
    }

    void relationsByKeywordsInTheirLabels()
    {
        QFETCH(QList<RelatedName>, related);
        QFETCH(QString, spouse);
        QFETCH(QString, kids);

        AddressBookEntry entry;
        entry.relatedNames = related;
        const ImportedContact contact = importContact(entry);
        QCOMPARE(contact.spouse, spouse);
        QCOMPARE(contact.kids, kids);
    }

    void birthdayAndItsPrompt_data()
    {
        QTest::addColumn<std::optional<BirthdayComponents>>("birthday");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<bool>("yearKnown");

        QTest::newRow("with year")
            << std::optional(BirthdayComponents{1985, 4, 15}) << QDateTime(QDate(1985, 4, 15), QTime(0, 0)) << true;
        // Without a year the date is placed in 2000, a leap year. In a common year 29 February
        // would be no valid date, and the birthday would be lost.
        QTest::newRow("without year, in a leap year") << std::optional(BirthdayComponents{std::nullopt, 2, 29})
                                                      << QDateTime(QDate(2000, 2, 29), QTime(0, 0)) << false;
        QTest::newRow("no birthday") << std::optional<BirthdayComponents>() << QDateTime() << false;
    }

    void birthdayAndItsPrompt()
    {
        QFETCH(std::optional<BirthdayComponents>, birthday);
        QFETCH(QDateTime, expected);
        QFETCH(bool, yearKnown);

        AddressBookEntry entry;
        entry.birthday = birthday;
        const ImportedContact contact = importContact(entry);
        // A missing birthday is turned into an invalid QDateTime, so that one column of expected
        // values serves all the rows.
        QCOMPARE(contact.birthday.value_or(QDateTime()), expected);
        // This flag is what tells a birthday really in 2000 from one placed there for want of a
        // year.
        QCOMPARE(contact.birthdayYearKnown, yearKnown);
        // The question about reminders depends only on there being a birthday; a missing year does
        // not prevent it.
        QCOMPARE(contact.asksForBirthdayReminders(), birthday.has_value());
    }

    void photoIsTheEntrysPictureUncropped()
    {
        VCardFiles files;
        // Wider than high, so a crop to a square would change the size compared below.
        const QImage picture = testpictures::quadrants({60, 40});
        const QByteArray jpeg = testpictures::jpeg(picture);
        const QByteArray notAPicture = "just some bytes";
        const AddressBookContents contents =
            files.read(crlf(card("FN:A\n" + folded("PHOTO;ENCODING=b;TYPE=JPEG:" + jpeg.toBase64()) + "\n")
                            + card("FN:B\nPHOTO;ENCODING=b;TYPE=JPEG:" + notAPicture.toBase64() + "\n")));
        // Both entries are needed before at(0) and at(1) are read; the card with the broken photo
        // must not be dropped.
        QCOMPARE(contents.entries.size(), 2);

        const std::optional<QByteArray> photo = importContact(contents.entries.at(0)).imageData;
        // The same bytes as in the card: the import neither decodes nor re-encodes the picture.
        QCOMPARE(photo, std::optional(jpeg));
        QCOMPARE(QImage::fromData(*photo).size(), picture.size());
        // Bytes that are no picture still replace the form's photo, which then has none.
        const std::optional<QByteArray> broken = importContact(contents.entries.at(1)).imageData;
        // The import does not check that the bytes are a picture; that shows only when they are
        // decoded, as in the next line.
        QCOMPARE(broken, std::optional(notAPicture));
        QVERIFY(QImage::fromData(*broken).isNull());
    }
};

QTEST_GUILESS_MAIN(TestImportContact)
#include "tst_importcontact.moc"
