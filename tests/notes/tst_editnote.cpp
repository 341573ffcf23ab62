/*
 * Edits a friend's note through EditNoteViewModel over a store made afresh for each test, and
 * looks at what reaches the friend and the store. A sheet takes its working copy from the friend
 * it is built on; edits stay in that copy until save() carries them over. The tests therefore
 * compare the working copy, the entity in memory and, after reopen(), what was stored.
 */
#include "notes/EditNoteViewModel.h"
#include "support/StoreLock.h"
#include "support/TestStore.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The note sheet's working copy: what clearing, saving and a failed save do to the friend.
class TestEditNote : public QObject
{
    Q_OBJECT

private slots:
    void startsFromTheFriendsNote();
    void clearButtonFollowsTheText_data();
    void clearButtonFollowsTheText();
    void clearingChangesNothingUntilSaved();
    void clearThenSaveStoresAnEmptyNote();
    void failedSaveSaysWhy();
    void withoutAFriendSaveDoesNothing();
};

void TestEditNote::startsFromTheFriendsNote()
{
    TestStore store;
    ContactEntity *anna = store.context().insertContact();
    EditNoteViewModel empty(store.context(), anna);
    QCOMPARE(empty.workingCopy().text(), QString());
    anna->setNotes(AttributedText(u"Likes tea"_s));
    EditNoteViewModel sheet(store.context(), anna);
    QCOMPARE(sheet.workingCopy().text(), u"Likes tea"_s);
}

void TestEditNote::clearButtonFollowsTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one character") << u"a"_s << true;
    // White space counts as text: the button follows the length of the note, not what is visible
    // in it.
    QTest::newRow("white space alone") << u"  \n"_s << true;
}

void TestEditNote::clearButtonFollowsTheText()
{
    QFETCH(QString, text);
    QFETCH(bool, shown);
    TestStore store;
    EditNoteViewModel sheet(store.context(), store.context().insertContact());
    sheet.setNotes(QVariant::fromValue(AttributedText(text)));
    QCOMPARE(sheet.showsClearButton(), shown);
}

void TestEditNote::clearingChangesNothingUntilSaved()
{
    TestStore store;
    ContactEntity *anna = store.context().insertContact();
    anna->setNotes(AttributedText(u"Likes tea"_s));
    // Saved first, so that hasChanges() at the end can only be true through something the sheet
    // did.
    QVERIFY(store.context().save().ok());
    {
        EditNoteViewModel sheet(store.context(), anna);
        sheet.clearNote();
        QVERIFY(!sheet.showsClearButton());
    } // cancelled
    QCOMPARE(anna->notesText(), u"Likes tea"_s);
    QVERIFY(!store.context().hasChanges());
}

void TestEditNote::clearThenSaveStoresAnEmptyNote()
{
    TestStore store;
    ContactEntity *anna = store.context().insertContact();
    anna->setNotes(AttributedText(u"Likes tea"_s));
    QVERIFY(store.context().save().ok());
    EditNoteViewModel sheet(store.context(), anna);
    sheet.clearNote();
    QVERIFY(sheet.save());
    // The friend is fetched anew after reopen() instead of read through `anna`, so the check sees
    // the stored note and not the entity edited in memory.
    store.reopen();
    const QList<ContactEntity *> friends = store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>());
    QCOMPARE(friends.first()->notesText(), QString());
}

void TestEditNote::failedSaveSaysWhy()
{
    TestStore store;
    ContactEntity *anna = store.context().insertContact();
    QVERIFY(store.context().save().ok());
    EditNoteViewModel sheet(store.context(), anna);
    sheet.setNotes(QVariant::fromValue(AttributedText(u"New"_s)));
    LogCapture log;
    {
        // The lock lasts only for this scope. The save after it has to succeed with the same
        // working copy, which shows that a failure leaves the sheet usable.
        StoreLock lock(store.controller());
        QVERIFY(!sheet.save());
    }
    QVERIFY(!sheet.saveError().isEmpty());
    // value(0) gives an empty string when nothing was logged, so the check fails instead of
    // reading past the list.
    QVERIFY(log.lines.value(0).startsWith(u"Unresolved error "_s));
    QCOMPARE(sheet.workingCopy().text(), u"New"_s); // nothing typed is lost
    QVERIFY(sheet.save());
}

void TestEditNote::withoutAFriendSaveDoesNothing()
{
    TestStore store;
    EditNoteViewModel sheet(store.context(), nullptr);
    sheet.setNotes(QVariant::fromValue(AttributedText(u"x"_s)));
    QVERIFY(sheet.save());
    QVERIFY(!store.context().hasChanges());
}

QTEST_GUILESS_MAIN(TestEditNote)
#include "tst_editnote.moc"
