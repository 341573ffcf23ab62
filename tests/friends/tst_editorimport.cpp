/*
 * Writes vCard text to a file, loads it through the address book, picks one entry through the
 * filter model and has the friend editor import it. The tests then compare the form with the state
 * before the import, and the stored friend with the form after done(). Importing changes only the
 * form; the friend keeps its old values until done(). In the cases here a property the card lacks
 * leaves most fields, the birthday and the photo as they were, but the note, spouse and kids are
 * replaced even when the card gives nothing for them.
 */
#include "friends/FriendTextFields.h"
#include "friends/AddressBook.h"
#include "friends/AddressBookFilterModel.h"
#include "platform/addressbook/VCardFiles.h"
#include "support/TestPictures.h"
#include "FriendEditorFixture.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every field of the form, as an edited friend shows it before an import.
QMap<QString, QString> oldFields()
{
    QMap<QString, QString> fields;
    // A value such as "old city" names its field, so a failed comparison shows at once which field
    // was kept or overwritten.
    for (const FriendTextField &field : friendTextFields())
        fields.insert(QLatin1String(field.key), u"old "_s + QLatin1String(field.key));
    return fields;
}

// Uses the same keys as oldFields(), so whole maps can be compared. That also catches a field the
// import should have left alone.
QMap<QString, QString> formFields(const CreateNewMemberViewModel &editor)
{
    QMap<QString, QString> fields;
    for (const FriendTextField &field : friendTextFields())
        fields.insert(QLatin1String(field.key), editor.text(field.key));
    return fields;
}

QByteArray photoLine(const QByteArray &pictureBytes)
{
    // Base64 of a picture is far longer than a vCard line should be, so it is folded before the
    // closing newline is added. The type says JPEG whatever the bytes are, which lets a test pass
    // in bytes that are no picture.
    return folded("PHOTO;ENCODING=b;TYPE=JPEG:" + pictureBytes.toBase64()) + "\n";
}

// A card as an Apple export writes it, with everything the import reads.
QByteArray fullCard()
{
    // Two addresses and two numbers show that the first of each is taken. The doubled backslash
    // puts a backslash and an n into the card, the vCard escape for a line break inside the
    // street, which becomes two address lines. The prefixes item1 to item3 tie each related name
    // to its label, and the label decides between spouse and kids.
    return card("N:Lee;Anna;;;\nFN:Anna Lee\nNICKNAME:Annie\nORG:Acme;\nTITLE:Engineer\n"
                "EMAIL;type=INTERNET:first@example.org\nEMAIL;type=INTERNET:second@example.org\n"
                "TEL;type=CELL:+49 30 1234\nTEL;type=HOME:0171 555\n"
                "ADR;type=HOME:;;12 Main St\\nApt 4;Berlin;BE;10115;Germany\n"
                "NOTE:Met at the climbing gym.\nBDAY:1990-04-15\n"
                "item1.X-ABRELATEDNAMES:Tom\nitem1.X-ABLabel:_$!<Husband>!$_\n"
                "item2.X-ABRELATEDNAMES:Max\nitem2.X-ABLabel:_$!<Son>!$_\n"
                "item3.X-ABRELATEDNAMES:Lea\nitem3.X-ABLabel:_$!<Daughter>!$_\n"
                + photoLine(testpictures::jpeg(testpictures::scene({300, 150}), 85)));
}

} // namespace

// The friend editor filled from an address-book entry as the contact picker hands it over
// (a variant from the picker's list), and what "Done" then stores.
class TestEditorImport : public QObject
{
    Q_OBJECT

private slots:
    void pickedEntryFillsTheFormAndDoneStoresIt();
    void entryLackingPropertiesKeepsThoseFields();
    void birthdayPromptOnlyWithABirthday_data();
    void birthdayPromptOnlyWithABirthday();
    void undecodablePhotoKeepsTheStoredPhoto();
    void onlyAnEntryIsImported();

private:
    // The entries of `cards` as the picker lists them, and the editor importing the one named `name`.
    QVariant pickedEntry(const QByteArray &cards, const QString &name);

    // One object serves all calls of pickedEntry(), while the address book and the list are made
    // anew for each call.
    VCardFiles m_files;
};

// The address book and the list are local and gone on return, so the variant has to carry the
// entry by itself. An invalid variant means that loading timed out or that the name did not match
// exactly one card.
QVariant TestEditorImport::pickedEntry(const QByteArray &cards, const QString &name)
{
    AddressBook book;
    AddressBookFilterModel list;
    list.setAddressBook(&book);
    book.setSource(m_files.write(crlf(cards)));
    // Loading goes on while events are processed, so this waits up to ten seconds for it to end
    // before the list is searched.
    if (!QTest::qWaitFor([&] { return !book.isLoading(); }, 10000))
        return {};
    list.setSearchText(name);
    // Demanding a single row keeps a test from importing whichever card happens to come first.
    return list.rowCount() == 1 ? list.entry(0) : QVariant();
}

void TestEditorImport::pickedEntryFillsTheFormAndDoneStoresIt()
{
    FriendEditorFixture f;
    const QMap<QString, QString> before = oldFields();
    ContactEntity *anna = f.savedFriend([&](ContactEntity &c) {
        for (const FriendTextField &field : friendTextFields())
            (c.*field.write)(before.value(QLatin1String(field.key)));
        // A card has no reminder frequency, so this value shows that the import leaves the choice
        // alone.
        c.setReminderFrequency(2);
    });
    auto editor = f.editor(anna);
    // The second card gives the search something to exclude, and the lower-case text shows that
    // case does not matter.
    const QVariant entry = pickedEntry(fullCard() + card("FN:Someone Else\n"), u"anna"_s);
    QVERIFY(entry.isValid());
    editor->importContact(entry);

    // Starts from the old values and replaces only what the card supplies, so fields such as
    // parents must still read "old parents".
    QMap<QString, QString> expected = before;
    expected.insert(u"memberName"_s, u"Anna Lee"_s);
    expected.insert(u"nickname"_s, u"Annie"_s);
    expected.insert(u"occupation"_s, u"Engineer, Acme"_s);
    expected.insert(u"memberEmail"_s, u"first@example.org"_s);
    expected.insert(u"memberPhone"_s, u"+49 30 1234"_s);
    expected.insert(u"addressLine1"_s, u"12 Main St"_s);
    expected.insert(u"addressLine2"_s, u"Apt 4"_s);
    expected.insert(u"city"_s, u"Berlin"_s);
    expected.insert(u"state"_s, u"BE"_s);
    expected.insert(u"postalCode"_s, u"10115"_s);
    expected.insert(u"country"_s, u"Germany"_s);
    expected.insert(u"spouse"_s, u"Tom"_s);
    expected.insert(u"kids"_s, u"Max, Lea"_s);
    QCOMPARE(formFields(*editor), expected);
    QCOMPARE(editor->notes().value<AttributedText>().text(), u"Met at the climbing gym."_s);
    QCOMPARE(editor->birthday(), QDateTime(QDate(1990, 4, 15), QTime(0, 0)));
    // Months count from zero, so April is 3. The picker has to follow the imported date, or
    // confirming it would bring back another day.
    QCOMPARE(editor->selectedMonthIndex(), 3);
    QCOMPARE(editor->selectedDay(), 15);
    QVERIFY(editor->hasPhoto());
    QCOMPARE(editor->selectedFrequency(), 2);
    // Nothing is stored before "Done".
    QCOMPARE(anna->name(), before.value(u"memberName"_s));
    QVERIFY(anna->profileImageData().isEmpty());

    QVERIFY(editor->done());
    QCOMPARE(anna->name(), u"Anna Lee"_s);
    QCOMPARE(anna->kids(), u"Max, Lea"_s);
    QCOMPARE(anna->parents(), before.value(u"parents"_s));
    QCOMPARE(anna->birthday(), QDateTime(QDate(1990, 4, 15), QTime(0, 0)));
    // The whole photo, reduced: a 2:1 picture stays 2:1, as nothing crops it.
    const QImage stored = QImage::fromData(anna->profileImageData(), "JPEG");
    QVERIFY(!stored.isNull());
    // Only the ratio is compared, so the test does not depend on the size limit for stored photos.
    QCOMPARE(stored.width(), stored.height() * 2);
    QVERIFY(!anna->thumbnailImageData().isEmpty());
    // The reminders combine the birthday from the card with the frequency the friend already had.
    QCOMPARE(f.pendingIdentifiers(), FriendEditorFixture::allReminders(*anna));
}

void TestEditorImport::entryLackingPropertiesKeepsThoseFields()
{
    FriendEditorFixture f;
    const QMap<QString, QString> before = oldFields();
    const QImage photo = testpictures::scene({200, 200});
    ContactEntity *anna = f.savedFriend([&](ContactEntity &c) {
        for (const FriendTextField &field : friendTextFields())
            (c.*field.write)(before.value(QLatin1String(field.key)));
        c.setNotes(AttributedText(u"An old note"_s, {}));
        c.setBirthday(QDateTime(QDate(1985, 7, 1), QTime(0, 0)));
        c.setProfileImageData(testpictures::jpeg(photo));
    });
    auto editor = f.editor(anna);
    // A label without a keyword, and a relation without a label, give no spouse and no kids.
    editor->importContact(pickedEntry(card("N:;Anna;;;\nFN:Anna\nitem1.X-ABRELATEDNAMES:Ruth\nitem1.X-ABLabel:Mother\n"
                                           "RELATED:urn:uuid:1234\n"),
                                      u"anna"_s));

    QMap<QString, QString> expected = before;
    // The name is built from the given and family parts of N, not from FN. With no family name the
    // joining space remains, hence "Anna ".
    expected.insert(u"memberName"_s, u"Anna "_s);
    // Neither relation counts as a spouse or child, and the empty result replaces the old text,
    // unlike a missing nickname or city.
    expected.insert(u"spouse"_s, QString());
    expected.insert(u"kids"_s, QString());
    QCOMPARE(formFields(*editor), expected);
    // The card has no note, and the old one is emptied in the form rather than kept.
    QCOMPARE(editor->notes().value<AttributedText>().text(), QString());
    QCOMPARE(editor->birthday(), QDateTime(QDate(1985, 7, 1), QTime(0, 0)));
    QVERIFY(editor->hasPhoto());
    // The friend has a birthday, but it did not come from this card, so there is nothing to ask
    // about.
    QVERIFY(!editor->prompt()->showing());
    QVERIFY(editor->done());
    QCOMPARE(anna->profileImageData(), testpictures::jpeg(photo));
    QCOMPARE(anna->spouse(), QString());
}

void TestEditorImport::birthdayPromptOnlyWithABirthday_data()
{
    QTest::addColumn<QByteArray>("birthdayLine");
    QTest::addColumn<QDateTime>("birthday"); // invalid: none
    QTest::addColumn<QString>("birthdayText");
    QTest::addColumn<bool>("prompted");
    QTest::newRow("with year")
        << "BDAY:1990-04-15\n"_ba << QDateTime(QDate(1990, 4, 15), QTime(0, 0)) << u"Apr 15"_s << true;
    // A date without a year is given the year 2000. That is a leap year, so 29 February stays a
    // valid date, and the text shows only month and day.
    QTest::newRow("without year")
        << "BDAY:--0229\n"_ba << QDateTime(QDate(2000, 2, 29), QTime(0, 0)) << u"Feb 29"_s << true;
    // The property is present but yields no date, so it must behave just like the row with no
    // birthday line.
    QTest::newRow("text that forms no date") << "BDAY;VALUE=text:circa 1990\n"_ba << QDateTime() << QString() << false;
    QTest::newRow("none") << QByteArray() << QDateTime() << QString() << false;
}

void TestEditorImport::birthdayPromptOnlyWithABirthday()
{
    QFETCH(QByteArray, birthdayLine);
    QFETCH(QDateTime, birthday);
    QFETCH(QString, birthdayText);
    QFETCH(bool, prompted);
    FriendEditorFixture f;
    // Set before the editor is made, so the question of permission is still open when the import
    // happens.
    f.setAuthorization("notDetermined");
    auto editor = f.editor(nullptr);
    editor->importContact(pickedEntry(card("FN:Anna Lee\n" + birthdayLine, "4.0"), u"anna"_s));
    // The checks come after settle(), so a prompt raised late would also be noticed in the rows
    // that expect none.
    f.settle();
    QCOMPARE(editor->birthday(), birthday);
    QCOMPARE(editor->birthdayText(), birthdayText);
    QCOMPARE(editor->prompt()->showing(), prompted);
    if (prompted)
        QCOMPARE(editor->prompt()->activeAlert(), NotificationPrompt::BirthdayReminder);
}

void TestEditorImport::undecodablePhotoKeepsTheStoredPhoto()
{
    FriendEditorFixture f;
    const QByteArray photo = testpictures::jpeg(testpictures::scene({200, 200}));
    const QByteArray thumbnail = testpictures::jpeg(testpictures::scene({50, 50}));
    ContactEntity *anna = f.savedFriend([&](ContactEntity &c) {
        c.setProfileImageData(photo);
        c.setThumbnailImageData(thumbnail);
    });
    auto editor = f.editor(anna);
    QVERIFY(editor->hasPhoto());
    // Valid base64 of bytes that are no picture: the card is read, its photo left out.
    editor->importContact(
        pickedEntry(card("N:Lee;Anna;;;\nFN:Anna\n" + photoLine("these bytes are no picture")), u"anna"_s));
    // The name shows that the card really was imported. Without this check, an import that did
    // nothing would also keep the photo and pass.
    QCOMPARE(editor->text("memberName"), u"Anna Lee"_s);
    QVERIFY(editor->hasPhoto());
    QVERIFY(editor->done());
    // Keeping the picture is not enough; the bytes must be the same, so the stored photo was
    // neither cleared nor encoded again.
    QCOMPARE(anna->profileImageData(), photo);
    QCOMPARE(anna->thumbnailImageData(), thumbnail);
}

void TestEditorImport::onlyAnEntryIsImported()
{
    FriendEditorFixture f;
    ContactEntity *anna = f.savedFriend([](ContactEntity &) {});
    auto editor = f.editor(anna);
    // An invalid variant, a text and a number are all ignored. Treating one as an empty entry
    // would show in the name, which an import overwrites.
    for (const QVariant &notAnEntry : {QVariant(), QVariant(u"Bob Smith"_s), QVariant(42)})
        editor->importContact(notAnEntry);
    QCOMPARE(editor->text("memberName"), u"Anna"_s);
    QCOMPARE(editor->text("spouse"), QString());
}

QTEST_MAIN(TestEditorImport)
#include "tst_editorimport.moc"
