/*
 * Drives the friend editor's view model without its screen and checks what reaches the store and
 * the notification centre. A test typically saves a friend through the fixture, opens an editor on
 * it (or on null for a new friend), changes some fields and ends with done(), cancel() or
 * deleteContact(). Many then call reopen() and fetch the friend anew, because entity pointers and
 * editors from before belong to the earlier session. Failures are provoked by holding a StoreLock,
 * and both the error text and the state left for a retry are checked.
 */
#include "friends/FriendTextFields.h"
#include "media/PictureOps.h"
#include "support/StoreLock.h"
#include "FriendEditorFixture.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A picture in two colours, the upper left quarter yellow and the rest blue. Its size is what the
// tests care about.
QImage testPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // A QImage made from a size and a format starts with undefined pixels, so the whole area is
    // painted first.
    painter.fillRect(image.rect(), QColor(30, 120, 200));
    painter.fillRect(QRect(0, 0, width / 2, height / 2), QColor(240, 200, 40));
    return image;
}

// The size found by decoding the bytes, not one recorded beside them. Bytes that are no JPEG give
// a null image and so 0 x 0, which fails the comparison.
QSize storedSize(const QByteArray &jpeg)
{
    return QImage::fromData(jpeg, "JPEG").size();
}

// Local time, the form in which the editor is expected to store a birthday.
QDateTime midnight(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}
} // namespace

// The friend editor over a real store and notification centre: what "Done", "Cancel" and
// delete write, and which reminders they leave pending.
class TestCreateNewMember : public QObject
{
    Q_OBJECT

private slots:
    void untouchedDoneStoresAnEmptyFriendInTheGroup();
    void everyFieldIsShownAsStoredAndWrittenBack();
    void typedTextRoundTripsExactly_data();
    void typedTextRoundTripsExactly();
    void clearedFieldIsStoredAsEmptyText();
    void fieldsWithoutARowPassThrough_data();
    void fieldsWithoutARowPassThrough();
    void frequencyOutsideTheCasesShowsNever_data();
    void frequencyOutsideTheCasesShowsNever();
    void noteEditorShowsOnlyForANoteWithText_data();
    void noteEditorShowsOnlyForANoteWithText();
    void doneSchedulesTheFriendsReminders();
    void removedBirthdayWithdrawsRemindersBeforeRescheduling();
    void photoIsStoredReduced_data();
    void photoIsStoredReduced();
    void cancelAfterPickingAPhotoKeepsTheStoredOne();
    void unchangedPhotoIsNotEncodedAgain();
    void storedPhotoIsShownByTheImageProviderUntilAnotherIsPicked();
    void undecodablePhotoShowsThePlaceholderAndStaysStored();
    void failedSaveKeepsTheFormAndSchedulesNothing();
    void deleteRemovesTheFriendAndItsReminders();
    void deleteWithoutAFriendJustCloses();
    void failedDeleteSaysWhyAndKeepsThePendingDeletion();
};

// "Done" on an untouched form still makes a friend: it gets an id, the group the editor was opened
// for, and empty values rather than absent ones for its texts and note.
void TestCreateNewMember::untouchedDoneStoresAnEmptyFriendInTheGroup()
{
    FriendEditorFixture f;
    GroupEntity *group = f.store.context().insertGroup();
    group->setName(u"Family"_s);
    QVERIFY(f.store.controller().save().ok());

    auto editor = f.editor(nullptr, group);
    QVERIFY(!editor->isEditing());
    QCOMPARE(editor->viewTitle(), u"Add Friend"_s);
    QVERIFY(editor->done());
    QVERIFY(editor->saveError().isEmpty());

    f.store.reopen();
    const QList<ContactEntity *> friends = f.friends();
    QCOMPARE(friends.size(), 1);
    const ContactEntity &saved = *friends.first();
    QVERIFY(!saved.id().isNull());
    // The table pairs each text field's key with a pointer to its getter, so a field added there
    // is covered here without a new line.
    for (const FriendTextField &field : friendTextFields()) {
        const QString stored = (saved.*field.read)();
        // Qt treats a null and an empty string as equal, so a comparison alone would not tell
        // "stored as empty" from "never stored".
        QVERIFY2(!stored.isNull() && stored.isEmpty(), field.key);
    }
    // The note is expected to be present with no text, which differs from having no note at all.
    QVERIFY(saved.notes().has_value());
    QCOMPARE(saved.notes()->text(), QString());
    QVERIFY(!saved.birthday().isValid());
    QVERIFY(saved.profileImageData().isNull());
    QVERIFY(saved.thumbnailImageData().isNull());
    QCOMPARE(saved.reminderFrequency(), qint16(0));
    QCOMPARE(saved.order(), 0);
    QVERIFY(saved.group());
    QCOMPARE(saved.group()->name(), u"Family"_s);
    // No birthday and "Never": nothing to remind of.
    QCOMPARE(f.pendingIdentifiers(), QStringList());
}

void TestCreateNewMember::everyFieldIsShownAsStoredAndWrittenBack()
{
    FriendEditorFixture f;
    auto editor = f.editor(nullptr);
    // Each field gets a value made from its own key, so two fields swapped on the way in or out
    // would show.
    for (const FriendTextField &field : friendTextFields())
        editor->setText(field.key, QLatin1String(field.key) + u" value"_s);
    editor->setNotes(QVariant::fromValue(AttributedText(u"• bring cake"_s)));
    QVERIFY(editor->done());

    f.store.reopen();
    // value(0) gives null for an empty list, and the check after it stops the test before the
    // pointer is used.
    ContactEntity *saved = f.friends().value(0);
    QVERIFY(saved);
    auto again = f.editor(saved);
    QVERIFY(again->isEditing());
    QCOMPARE(again->viewTitle(), u"Edit Friend"_s);
    for (const FriendTextField &field : friendTextFields()) {
        // First the entity's getter, then the editor's text for the same key: an error in saving
        // and one in loading can be told apart.
        QCOMPARE((saved->*field.read)(), QLatin1String(field.key) + u" value"_s);
        QCOMPARE(again->text(field.key), QLatin1String(field.key) + u" value"_s);
    }
    QCOMPARE(again->notes().value<AttributedText>().text(), u"• bring cake"_s);
    QVERIFY(again->isNoteEditorVisible());
    // Editing keeps the id and the group.
    const QUuid id = saved->id();
    QVERIFY(again->done());
    QCOMPARE(saved->id(), id);
}

void TestCreateNewMember::typedTextRoundTripsExactly_data()
{
    // One text per row, put into each text field and the note alike. The comparison is by UTF-16
    // unit, so trimming, normalising or cutting the text would fail.
    QTest::addColumn<QString>("text");
    QTest::newRow("10,000 characters") << QString(10000, u'ä');
    QTest::newRow("right to left") << u"مريم الحسيني"_s;
    // The accents are separate marks after their letters. Composing them into single characters
    // would look the same on screen but compare as different.
    QTest::newRow("combining marks") << u"Zoe\u0308 Ame\u0301lie"_s;
    QTest::newRow("emoji") << u"👩‍👩‍👧 🎂 Anna"_s;
    // The length is given because a NUL would otherwise end the text after "a". It counts the nine
    // characters written and the literal's closing NUL, so this text ends in a NUL as well.
    QTest::newRow("NUL and controls") << QString::fromUtf16(u"a\0b\u0001\u001b\r\n\tc", 10);
    QTest::newRow("spaces kept") << u"  Anna  "_s;
}

void TestCreateNewMember::typedTextRoundTripsExactly()
{
    QFETCH(QString, text);
    FriendEditorFixture f;
    auto editor = f.editor(nullptr);
    for (const FriendTextField &field : friendTextFields())
        editor->setText(field.key, text);
    editor->setNotes(QVariant::fromValue(AttributedText(text)));
    QVERIFY(editor->done());

    f.store.reopen();
    ContactEntity *saved = f.friends().value(0);
    QVERIFY(saved);
    auto again = f.editor(saved);
    for (const FriendTextField &field : friendTextFields())
        QCOMPARE(again->text(field.key), text);
    QCOMPARE(again->notes().value<AttributedText>().text(), text);
}

void TestCreateNewMember::clearedFieldIsStoredAsEmptyText()
{
    FriendEditorFixture f;
    ContactEntity *anna = f.savedFriend([](ContactEntity &c) { c.setPhone(u"0171 555"_s); });
    // The name comes from the fixture and the phone from the line above, so both fields have
    // something to lose.
    auto editor = f.editor(anna);
    // A clear button (or QML's empty string) may hand over a null text.
    editor->setText("memberPhone", QString());
    editor->setText("memberName", QString());
    QVERIFY(editor->done());
    f.store.reopen();
    const ContactEntity *saved = f.friends().value(0);
    QVERIFY(!saved->phone().isNull());
    QVERIFY(saved->phone().isEmpty());
    QVERIFY(!saved->name().isNull());
}

void TestCreateNewMember::fieldsWithoutARowPassThrough_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("values kept") << true;
    QTest::newRow("absent become empty") << false;
}

void TestCreateNewMember::fieldsWithoutARowPassThrough()
{
    QFETCH(bool, present);
    FriendEditorFixture f;
    // The "absent" row leaves before setting anything, so these attributes reach the store without
    // a value.
    ContactEntity *anna = f.savedFriend([present](ContactEntity &c) {
        if (!present)
            return;
        c.setContactPreference(u"text"_s);
        c.setReligion(u"none"_s);
        c.setFavDrink(u"tea"_s);
        c.setFavFood(u"ramen"_s);
        c.setBoundaries(u"no calls after 9"_s);
        c.setVenmo(u"@anna"_s);
    });
    // Nothing is typed: the editor loads the friend and writes it back. A field missing from
    // either half of that trip would lose its value here.
    QVERIFY(f.editor(anna)->done());
    f.store.reopen();
    const ContactEntity *saved = f.friends().value(0);
    const QList<std::pair<QString, QString>> expected = {
        {saved->contactPreference(), present ? u"text"_s : u""_s},
        {saved->religion(), present ? u"none"_s : u""_s},
        {saved->favDrink(), present ? u"tea"_s : u""_s},
        {saved->favFood(), present ? u"ramen"_s : u""_s},
        {saved->boundaries(), present ? u"no calls after 9"_s : u""_s},
        {saved->venmo(), present ? u"@anna"_s : u""_s},
    };
    // The comparison accepts a null where an empty text is wanted, hence the separate check for
    // null.
    for (const auto &[stored, wanted] : expected) {
        QCOMPARE(stored, wanted);
        QVERIFY(!stored.isNull());
    }
}

void TestCreateNewMember::frequencyOutsideTheCasesShowsNever_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("monthly") << 4 << 4;
    // A stored value outside the known cases is shown as 0, "Never". "Done" then writes what is
    // shown, so a 9 in the store becomes 0 even if the person changed nothing.
    QTest::newRow("9") << 9 << 0;
    QTest::newRow("-1") << -1 << 0;
    // The largest value the attribute's 16-bit type can hold.
    QTest::newRow("32767") << 32767 << 0;
}

void TestCreateNewMember::frequencyOutsideTheCasesShowsNever()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    FriendEditorFixture f;
    ContactEntity *anna = f.savedFriend([stored](ContactEntity &c) { c.setReminderFrequency(stored); });
    auto editor = f.editor(anna);
    QCOMPARE(editor->selectedFrequency(), shown);
    QVERIFY(editor->done());
    f.store.reopen();
    // The attribute is a qint16 and the column an int. QCOMPARE wants both sides of one type.
    QCOMPARE(int(f.friends().value(0)->reminderFrequency()), shown);
}

void TestCreateNewMember::noteEditorShowsOnlyForANoteWithText_data()
{
    QTest::addColumn<QVariant>("note"); // an AttributedText, or nothing for no note
    QTest::addColumn<bool>("editorShown");
    QTest::newRow("no note") << QVariant() << false;
    QTest::newRow("empty note") << QVariant::fromValue(AttributedText()) << false;
    QTest::newRow("note with text") << QVariant::fromValue(AttributedText(u"likes jazz"_s)) << true;
}

void TestCreateNewMember::noteEditorShowsOnlyForANoteWithText()
{
    QFETCH(QVariant, note);
    QFETCH(bool, editorShown);
    FriendEditorFixture f;
    ContactEntity *anna = f.savedFriend([&note](ContactEntity &c) {
        // An invalid variant stands for "no note": the attribute is left unset instead of being
        // given an empty text.
        if (note.isValid())
            c.setNotes(note.value<AttributedText>());
    });
    auto editor = f.editor(anna);
    QCOMPARE(editor->isNoteEditorVisible(), editorShown);
    QCOMPARE(editor->hasNoteText(), editorShown);
    // Deleting the note empties it; the editor stays where it was.
    editor->clearNote();
    // Visibility is settled when the editor opens and does not follow the text, so clearing the
    // note does not make its editor vanish under the person.
    QCOMPARE(editor->isNoteEditorVisible(), editorShown);
    QVERIFY(editor->done());
    QCOMPARE(anna->notes().value_or(AttributedText(u"x"_s)).text(), QString());
}

void TestCreateNewMember::doneSchedulesTheFriendsReminders()
{
    FriendEditorFixture f;
    auto editor = f.editor(nullptr);
    editor->setText("memberName", u"Anna"_s);
    // The picker's steps in the order the screen takes them: open, choose, confirm. The month
    // counts from 0, so 5 is June.
    editor->showDatePicker();
    editor->setSelectedMonthIndex(5);
    editor->setSelectedDay(14);
    editor->confirmBirthday();
    editor->setSelectedFrequency(4);
    QVERIFY(editor->done());
    const ContactEntity *anna = editor->savedContact();
    QVERIFY(anna);
    // No year was chosen; the birthday carries 2026, the year of the fixture's fixed clock.
    QCOMPARE(anna->birthday(), midnight(2026, 6, 14));
    // All three kinds are pending: the birthday, the week before it and the regular reminder to
    // get in touch. Both lists are sorted, so the order of scheduling does not matter.
    QCOMPARE(f.pendingIdentifiers(), FriendEditorFixture::allReminders(*anna));
    // "Done" again replaces rather than adds.
    QVERIFY(f.editor(f.friends().value(0))->done());
    QCOMPARE(f.pendingIdentifiers(), FriendEditorFixture::allReminders(*anna));
}

void TestCreateNewMember::removedBirthdayWithdrawsRemindersBeforeRescheduling()
{
    FriendEditorFixture f;
    ContactEntity *anna = f.savedFriend([](ContactEntity &c) {
        c.setBirthday(midnight(1990, 6, 14));
        c.setReminderFrequency(2);
    });
    // The fixture saves the friend but schedules nothing; this first "Done" is what puts the three
    // reminders in place.
    QVERIFY(f.editor(anna)->done());
    QCOMPARE(f.pendingIdentifiers().size(), 3);

    auto editor = f.editor(anna);
    editor->clearBirthday();
    QVERIFY(!editor->birthday().isValid());
    QVERIFY(editor->done());
    QVERIFY(!anna->birthday().isValid());
    // Two of the three belonged to the birthday and are withdrawn. The frequency is still 2, so
    // the third one remains.
    QCOMPARE(f.pendingIdentifiers(), QStringList{NotificationService::contactReminderIdentifier(*anna)});
}

void TestCreateNewMember::photoIsStoredReduced_data()
{
    QTest::addColumn<QSize>("picked");
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("thumbnail");
    // The longer side is reduced to 200 for the photo and 50 for the thumbnail, and the other side
    // follows: 1000 x 500 is divided by 5 to 200 x 100 and by 20 to 50 x 25.
    QTest::newRow("1000 x 500") << QSize(1000, 500) << QSize(200, 100) << QSize(50, 25);
    QTest::newRow("500 x 1000") << QSize(500, 1000) << QSize(100, 200) << QSize(25, 50);
    // Smaller than both limits, so it is stored twice at its own size and never enlarged.
    QTest::newRow("40 x 30 at its own size") << QSize(40, 30) << QSize(40, 30) << QSize(40, 30);
}

void TestCreateNewMember::photoIsStoredReduced()
{
    QFETCH(QSize, picked);
    QFETCH(QSize, photo);
    QFETCH(QSize, thumbnail);
    FriendEditorFixture f;
    auto editor = f.editor(nullptr);
    QVERIFY(!editor->hasPhoto());
    editor->setPickedImage(testPicture(picked.width(), picked.height()));
    QVERIFY(editor->hasPhoto());
    // The preview has its own limit of 120 on either side, and it is there before anything is
    // saved.
    QVERIFY(editor->photoPreview().width() <= 120 && editor->photoPreview().height() <= 120);
    QVERIFY(editor->done());
    const ContactEntity *saved = editor->savedContact();
    QCOMPARE(storedSize(saved->profileImageData()), photo);
    QCOMPARE(storedSize(saved->thumbnailImageData()), thumbnail);
}

void TestCreateNewMember::cancelAfterPickingAPhotoKeepsTheStoredOne()
{
    FriendEditorFixture f;
    const QByteArray stored = jpegData(testPicture(200, 200), 0.7);
    ContactEntity *anna = f.savedFriend([&stored](ContactEntity &c) { c.setProfileImageData(stored); });
    auto editor = f.editor(anna);
    // Picked in another size than the stored photo, so writing it by mistake could not give the
    // same bytes.
    editor->setPickedImage(testPicture(600, 300));
    editor->cancel();
    QCOMPARE(anna->profileImageData(), stored);
    // "Cancel" must leave nothing pending either, or the next save from elsewhere in the app would
    // write it.
    QVERIFY(!f.store.context().hasChanges());
    // Nothing was made either: no nameless friend is left behind.
    QCOMPARE(f.friends().size(), 1);
    auto fresh = f.editor(nullptr);
    fresh->setPickedImage(testPicture(600, 300));
    fresh->cancel();
    QCOMPARE(f.friends().size(), 1);
}

void TestCreateNewMember::unchangedPhotoIsNotEncodedAgain()
{
    FriendEditorFixture f;
    // JPEG loses detail with each encoding, so an editor that encoded the photo on every "Done"
    // would wear it down. The photo and thumbnail are compared byte for byte after a change to
    // something else.
    const QByteArray photo = jpegData(testPicture(200, 100), 0.7);
    const QByteArray thumbnail = jpegData(testPicture(50, 25), 0.7);
    ContactEntity *anna = f.savedFriend([&](ContactEntity &c) {
        c.setProfileImageData(photo);
        c.setThumbnailImageData(thumbnail);
    });
    auto editor = f.editor(anna);
    QVERIFY(editor->hasPhoto());
    editor->setText("nickname", u"Annie"_s);
    QVERIFY(editor->done());
    QCOMPARE(anna->profileImageData(), photo);
    QCOMPARE(anna->thumbnailImageData(), thumbnail);
}

void TestCreateNewMember::storedPhotoIsShownByTheImageProviderUntilAnotherIsPicked()
{
    FriendEditorFixture f;
    ContactEntity *anna =
        f.savedFriend([](ContactEntity &c) { c.setProfileImageData(jpegData(testPicture(200, 200), 0.7)); });
    auto editor = f.editor(anna);
    QVERIFY(editor->hasPhoto());
    QVERIFY(editor->showsStoredPhoto());
    QVERIFY(editor->photoPreview().isNull()); // nothing decoded on the GUI thread
    editor->setPickedImage(testPicture(300, 300));
    QVERIFY(editor->hasPhoto());
    // From here the preview is the source of the picture. While the stored photo is shown the
    // preview stays null, so exactly one of the two supplies it.
    QVERIFY(!editor->showsStoredPhoto());
    QVERIFY(!editor->photoPreview().isNull());
}

void TestCreateNewMember::undecodablePhotoShowsThePlaceholderAndStaysStored()
{
    FriendEditorFixture f;
    // The length covers four leading bytes and the 21 characters after them. They do not decode as
    // a picture, yet they are the person's data and have to survive a "Done".
    const QByteArray damaged = QByteArray("\xff\xd8\xff\xe0 not really a picture", 25);
    ContactEntity *anna = f.savedFriend([&](ContactEntity &c) { c.setProfileImageData(damaged); });
    auto editor = f.editor(anna);
    QVERIFY(!editor->hasPhoto());
    QVERIFY(!editor->showsStoredPhoto());
    QVERIFY(editor->done());
    f.store.reopen();
    QCOMPARE(f.friends().value(0)->profileImageData(), damaged);
}

void TestCreateNewMember::failedSaveKeepsTheFormAndSchedulesNothing()
{
    FriendEditorFixture f;
    ContactEntity *anna = f.savedFriend([](ContactEntity &c) { c.setBirthday(midnight(1990, 6, 14)); });
    {
        auto editor = f.editor(anna);
        editor->setText("memberName", u"Anna Maria"_s);
        editor->setSelectedFrequency(2);
        // The store stays locked to the end of this block, so "Cancel" below is shown to work
        // while saving is still impossible.
        StoreLock lock(f.store.controller());
        LogCapture log;
        QVERIFY(!editor->done());
        QVERIFY(!editor->saveError().isEmpty());
        // value(0) gives an empty text when nothing was logged, which fails the check instead of
        // reading past the list.
        QVERIFY(log.lines.value(0).startsWith(u"Error saving context: "_s));
        // The form still holds what was typed; "Cancel" puts the friend back as stored.
        QCOMPARE(editor->text("memberName"), u"Anna Maria"_s);
        editor->cancel();
    }
    QCOMPARE(anna->name(), u"Anna"_s);
    // The stored birthday would be reason enough for reminders. There are none because scheduling
    // waits for a save that succeeds.
    QCOMPARE(f.pendingIdentifiers(), QStringList());

    // A new friend whose save failed is dropped by "Cancel", and a retry that works makes
    // exactly one.
    auto editor = f.editor(nullptr);
    {
        StoreLock lock(f.store.controller());
        QVERIFY(!editor->done());
        // The second try has to reuse the friend made by the first one: the count below is Anna
        // and one new friend, not three.
        QVERIFY(!editor->done());
    }
    QCOMPARE(f.friends().size(), 2);
    QVERIFY(editor->done());
    f.store.reopen();
    QCOMPARE(f.friends().size(), 2);
}

void TestCreateNewMember::deleteRemovesTheFriendAndItsReminders()
{
    FriendEditorFixture f;
    ContactEntity *anna = f.savedFriend([](ContactEntity &c) {
        c.setBirthday(midnight(1990, 6, 14));
        c.setReminderFrequency(1);
    });
    QVERIFY(f.editor(anna)->done());
    QCOMPARE(f.pendingIdentifiers().size(), 3);
    // A new editor opened on the same friend: the reminders to withdraw are found from the friend,
    // not remembered by the editor that scheduled them.
    QVERIFY(f.editor(anna)->deleteContact());
    QCOMPARE(f.pendingIdentifiers(), QStringList());
    f.store.reopen();
    QCOMPARE(f.friends().size(), 0);
}

void TestCreateNewMember::deleteWithoutAFriendJustCloses()
{
    FriendEditorFixture f;
    auto editor = f.editor(nullptr);
    // For a friend that was never made, deleting counts as success, and the context is left
    // without a change to save.
    QVERIFY(editor->deleteContact());
    QVERIFY(!f.store.context().hasChanges());
}

void TestCreateNewMember::failedDeleteSaysWhyAndKeepsThePendingDeletion()
{
    FriendEditorFixture f;
    ContactEntity *anna = f.savedFriend([](ContactEntity &) {});
    auto editor = f.editor(anna);
    {
        StoreLock lock(f.store.controller());
        LogCapture log;
        QVERIFY(!editor->deleteContact());
        QVERIFY(!editor->saveError().isEmpty());
        // A failed deletion is logged with other words than a failed "Done".
        QVERIFY(log.lines.value(0).startsWith(u"Unresolved error "_s));
    }
    // The friend stays marked for deletion after the failure. With the lock gone, a second call on
    // the same editor completes it.
    QVERIFY(f.store.context().hasChanges());
    QVERIFY(editor->deleteContact());
    f.store.reopen();
    QCOMPARE(f.friends().size(), 0);
}

QTEST_MAIN(TestCreateNewMember)

#include "tst_createnewmember.moc"
