// A friend exported as a vCard and imported again, through the contact picker's reading and
// the friend editor, into an empty notebook comes back equal in every field the form holds.
#include "FriendEditorFixture.h"
#include "platform/addressbook/FriendCards.h"
#include "friends/FriendTextFields.h"
#include "platform/addressbook/AddressBookReading.h"
#include "support/TestPictures.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A fixed time in UTC, so the written card does not depend on the clock or the time zone of the
// machine.
const QDateTime kRevision(QDate(2026, 3, 3), QTime(9, 0), Qt::UTC);

// Every field a friend can have, as one friend; each row of the table changes one of them.
struct Friend
{
    // Text fields by the key of their entry in friendTextFields(). The four members after it are
    // outside that table and have to be handled by hand in write(), read() and the comparisons at
    // the end.
    QMap<QString, QString> texts;
    AttributedText notes;
    QDateTime birthday;
    QByteArray photo;
    int reminderFrequency = 0;
};

// The table supplies the setter of each text field, so a text field added to it is covered without
// a change here. A key missing from the map writes an empty text.
void write(ContactEntity &contact, const Friend &values)
{
    for (const FriendTextField &field : friendTextFields())
        (contact.*field.write)(values.texts.value(QLatin1String(field.key)));
    contact.setNotes(values.notes);
    contact.setBirthday(values.birthday);
    contact.setProfileImageData(values.photo);
    contact.setReminderFrequency(values.reminderFrequency);
}

Friend read(const ContactEntity &contact)
{
    Friend values;
    // Inserts every key of the table, even for an empty value. The maps are compared as a whole,
    // so a row must not use a key outside the table: that entry would never come back.
    for (const FriendTextField &field : friendTextFields())
        values.texts.insert(QLatin1String(field.key), (contact.*field.read)());
    // A friend without a note reads as an empty one, so the row without a note compares equal
    // whether the import leaves the note unset or sets an empty one.
    values.notes = contact.notes().value_or(AttributedText());
    values.birthday = contact.birthday();
    values.photo = contact.profileImageData();
    values.reminderFrequency = contact.reminderFrequency();
    return values;
}

// Bold covers characters 0 to 3 and the second run goes from 5 to the end, so character 4 has no
// style and tests a gap between runs. The text has to be longer than 5 characters, or the second
// length is not positive.
AttributedText styledNote(const QString &text)
{
    TextRun bold;
    bold.length = 4;
    bold.weight = 700;
    TextRun red;
    red.start = 5;
    red.length = text.size() - 5;
    red.color = QColor(u"#d03030"_s);
    red.italic = true;
    red.pointSize = 19;
    return AttributedText(text, {bold, red});
}

} // namespace

// Lets a Friend be stored in a QVariant, which the data column and QFETCH need. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Friend)

class TestVCardRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldComesBack_data()
    {
        QTest::addColumn<Friend>("original");

        Friend whole;
        // Each field gets a text that names it, so two fields swapped on the way show up as a
        // difference.
        for (const FriendTextField &field : friendTextFields())
            whole.texts.insert(QLatin1String(field.key), u"%1 of Anna"_s.arg(QLatin1String(field.key)));
        whole.texts.insert(u"memberName"_s, u"Anna Lee"_s);
        whole.texts.insert(u"spouse"_s, u"Tom"_s);
        whole.texts.insert(u"kids"_s, u"Max, Lea"_s);
        whole.texts.insert(u"parents"_s, u"Eva, Karl"_s);
        whole.texts.insert(u"occupation"_s, u"Engineer, Acme"_s);
        // Comma, semicolon, line break and backslash are the characters a vCard has to escape in
        // text.
        whole.notes = styledNote(u"Bold and red, over two\nlines; with a \\ backslash"_s);
        whole.birthday = QDateTime(QDate(1985, 4, 15), QTime(0, 0));
        whole.photo = testpictures::jpeg(testpictures::scene({200, 150}), 70);
        whole.reminderFrequency = 2;
        QTest::newRow("every field at once") << whole;

        // Copies the full friend and changes one text, so the rows do not build on each other and
        // a failing row points to a single field.
        const auto with = [&](const QString &key, const QString &value) {
            Friend changed = whole;
            changed.texts.insert(key, value);
            return changed;
        };
        for (const FriendTextField &field : friendTextFields()) {
            const QString key = QLatin1String(field.key);
            // These four get rows of their own further down instead of the long text with its
            // commas.
            if (key == u"spouse" || key == u"kids" || key == u"parents" || key == u"occupation")
                continue;
            // A vCard folds lines at 75 bytes. The 90 letters at the end take two bytes each in
            // UTF-8, 180 in all, so folds fall among characters of several bytes and must not
            // break them.
            QTest::addRow("%s: escapes, folding, non-ASCII", field.key) << with(
                key,
                u"\u00c4rger; Komma, Backslash \\ und ein langer Text \u20ac \U0001F600 "_s + QString(90, u'\u00fc'));
            QTest::addRow("%s: empty", field.key) << with(key, QString());
        }
        QTest::newRow("name of one word") << with(u"memberName"_s, u"Prince"_s);
        QTest::newRow("name of three words") << with(u"memberName"_s, u"Anna Maria Lee"_s);
        QTest::newRow("occupation without company") << with(u"occupation"_s, u"Teacher"_s);
        // The company itself contains a comma, so the text must come back whole and not lose what
        // follows the second one.
        QTest::newRow("occupation with two commas") << with(u"occupation"_s, u"Engineer, Acme, Inc."_s);
        QTest::newRow("no occupation") << with(u"occupation"_s, QString());
        QTest::newRow("one child") << with(u"kids"_s, u"Max"_s);
        // Clears the spouse alone. Children and parents keep their values from the full friend.
        QTest::newRow("no family") << with(u"spouse"_s, QString());
        QTest::newRow("no parents") << with(u"parents"_s, QString());
        QTest::newRow("address without second line") << with(u"addressLine2"_s, QString());

        Friend yearless = whole;
        yearless.birthday = QDateTime(QDate(BirthdayComponents::kYearlessYear, 2, 29), QTime(0, 0));
        QTest::newRow("29 February without year") << yearless;
        Friend unborn = whole;
        unborn.birthday = QDateTime();
        QTest::newRow("no birthday") << unborn;
        Friend plainNote = whole;
        plainNote.notes = AttributedText(u"Plain"_s, {});
        QTest::newRow("note without styles") << plainNote;
        Friend noNote = whole;
        noNote.notes = AttributedText();
        QTest::newRow("no note") << noNote;
        Friend noPhoto = whole;
        noPhoto.photo.clear();
        QTest::newRow("no photo") << noPhoto;
        Friend never = whole;
        never.reminderFrequency = 0;
        QTest::newRow("never reminded") << never;
    }

    void everyFieldComesBack()
    {
        QFETCH(Friend, original);

        FriendEditorFixture source;
        ContactEntity *anna = source.savedFriend([&](ContactEntity &c) { write(c, original); });
        // The folder is deleted when this object goes out of scope, so it has to live until the
        // card has been read.
        QTemporaryDir folder;
        const QString path = folder.filePath(friendCards::fileName(*anna));
        QVERIFY(friendCards::writeCard(*anna, path, kRevision).ok());

        const AddressBookContents contents = readAddressBook(path);
        QCOMPARE(contents.entries.size(), 1);
        // A second fixture with its own store, so whatever is found there can only have come
        // through the card.
        FriendEditorFixture empty;
        auto editor = empty.editor(nullptr);
        // Importing fills the editor's form. The friend is stored by done(), which is why the list
        // is fetched after that call.
        editor->importContact(QVariant::fromValue(contents.entries.constFirst()));
        QVERIFY(editor->done());
        const QList<ContactEntity *> friends = empty.friends();
        QCOMPARE(friends.size(), 1);

        const Friend back = read(*friends.constFirst());
        QCOMPARE(back.texts, original.texts);
        QCOMPARE(back.notes, original.notes);
        QCOMPARE(back.birthday, original.birthday);
        // The bytes are compared, not the picture: encoding the photo again anywhere between
        // export and saving would fail here.
        QCOMPARE(back.photo, original.photo);
        QCOMPARE(back.reminderFrequency, original.reminderFrequency);
    }
};

QTEST_MAIN(TestVCardRoundTrip)
#include "tst_vcardroundtrip.moc"
