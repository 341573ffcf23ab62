/*
 * Exercises a search view model over a temporary store and a notification centre, from typed text
 * to matching names, and from deleted rows to saved changes and cancelled reminders. A test fills
 * a Notebook with friends, opens the search over the same store context and reminder service, and
 * compares the names listed. Typing and deleting act through the view model at once, while edits
 * made straight on the context reach the list after events are processed. Reopening the store
 * shows what was really saved, not merely what the context holds.
 */
#include "finding/SearchViewModel.h"
#include "reminders/NotificationService.h"
#include "store/ContactEntity.h"
#include "support/CenterFixture.h"
#include "support/StoreLock.h"
#include "support/TestStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A store of friends, a centre holding their reminders, and the search over them.
struct Notebook
{
    Notebook()
        : centre(folder.path(), QDateTime(QDate(2026, 6, 14), QTime(15, 0))), reminders(centre.clock, centre.center)
    {
    }

    // A saved friend with a birthday and a weekly reminder; a null `name` stays absent.
    ContactEntity *addFriend(const QString &name)
    {
        // The contact gets its name, id, birthday and frequency before anything is scheduled,
        // because the reminder calls and their identifiers are worked out from the contact itself.
        ContactEntity *contact = store.context().insertContact();
        // Only a null string skips the setter. An empty but non-null name such as u""_s is stored,
        // so the tests can have both a friend without a name and one whose name is empty.
        if (!name.isNull())
            contact->setName(name);
        contact->setId(QUuid::createUuid());
        contact->setBirthday(QDateTime(QDate(1990, 3, 4), QTime(0, 0)));
        contact->setReminderFrequency(2);
        if (!store.context().save().ok())
            qWarning("The test friend could not be saved");
        reminders.scheduleBirthdayReminders(*contact);
        reminders.scheduleContactReminder(*contact);
        return contact;
    }

    std::unique_ptr<SearchViewModel> openSearch()
    {
        return std::make_unique<SearchViewModel>(store.context(), reminders);
    }

    // Sorted, so that two snapshots can be compared whatever order the centre returns its requests
    // in.
    QStringList pendingIdentifiers()
    {
        QStringList identifiers;
        for (const NotificationRequest &request : centre.pending())
            identifiers.append(request.identifier);
        identifiers.sort();
        return identifiers;
    }

    // Declaration order matters here: centre is built from the folder's path, and reminders from
    // the clock and center inside centre. Members are destroyed in reverse, so the service goes
    // before the centre, and the folder outlives both.
    QTemporaryDir folder;
    TestStore store;
    CenterFixture centre;
    NotificationService reminders;
};

// A null name is shown as "(none)" because QString compares null and empty as equal; without the
// label a list that swapped the two would still pass.
QStringList namesOf(const QList<ContactEntity *> &friends)
{
    QStringList names;
    for (const ContactEntity *contact : friends)
        names.append(contact->name().isNull() ? u"(none)"_s : contact->name());
    return names;
}

// Computes the three identifiers a friend from addFriend has pending. They are read from the
// contact, so collect them before it is deleted.
QStringList reminderIdentifiers(const ContactEntity &contact)
{
    return {NotificationService::birthdayIdentifier(contact), NotificationService::weekBeforeIdentifier(contact),
            NotificationService::contactReminderIdentifier(contact)};
}

// Lets the context tell its lists about the changes made so far.
void deliverChangeNotices()
{
    QCoreApplication::processEvents();
}
} // namespace

// The search list: what matches, in which order, how it follows the store, and deleting.
class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void emptySearchListsEveryoneInNameOrder();
    void matchesAsTyped_data();
    void matchesAsTyped();
    void deletingTheSecondMatchDeletesThatFriendOnly();
    void deletingSeveralRowsAtOnce();
    void friendsAddedOrRenamedElsewhereAreMatchedAtOnce();
    void failedDeleteIsLoggedAndTold();
};

void TestSearch::emptySearchListsEveryoneInNameOrder()
{
    Notebook notebook;
    // Made out of order on purpose, with one null and one empty name, so the expected order can
    // only come from sorting. "anna" ends up after "Zoe" because 'Z' is 0x5A and 'a' is 0x61.
    for (const QString &name : {u"Zoe"_s, u"anna"_s, QString(), u"Bob"_s, u""_s, u"Anna"_s})
        notebook.addFriend(name);
    const auto search = notebook.openSearch();
    QCOMPARE(search->searchText(), u""_s);
    // Names compare code unit by code unit, so capitals come before small letters; friends
    // without a name come first.
    QCOMPARE(namesOf(search->matchingFriends()),
             (QStringList{u"(none)"_s, u""_s, u"Anna"_s, u"Bob"_s, u"Zoe"_s, u"anna"_s}));
    QCOMPARE(search->matches()->count(), 6);
}

void TestSearch::matchesAsTyped_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");
    // Matching is by substring and minds capitals: "Joanna" contains "ann", while "Anna" and
    // "Annette" start with a capital A and do not. The next row is the reverse case.
    QTest::newRow("ann") << u"ann"_s << QStringList{u"Joanna"_s};
    QTest::newRow("Ann") << u"Ann"_s << QStringList{u"Anna"_s, u"Annette"_s};
    // The search holds an e followed by a combining accent, the stored name the single character
    // é. They share no code units at that place, so a plain comparison would miss the match.
    QTest::newRow("decomposed accent") << u"Jose\u0301"_s << QStringList{u"Jos\u00e9"_s};
    QTest::newRow("only names are searched") << u"Nick"_s << QStringList{};
    // The percent sign stands for any run of characters in an SQL LIKE pattern, where it would
    // match all five friends. Here it finds nobody, since no name contains one.
    QTest::newRow("wildcards are plain text") << u"%"_s << QStringList{};
    QTest::newRow("1,000 characters") << QString(1000, u'A') << QStringList{};
}

void TestSearch::matchesAsTyped()
{
    QFETCH(QString, search);
    QFETCH(QStringList, expected);
    Notebook notebook;
    // Everyone gets the nickname "Nick", so the row searching for it would list all five if
    // nicknames counted. It is set after addFriend has saved, hence the second save below.
    for (const QString &name : {u"Annette"_s, u"Bob"_s, u"Jos\u00e9"_s, u"Anna"_s, u"Joanna"_s})
        notebook.addFriend(name)->setNickname(u"Nick"_s);
    QVERIFY(notebook.store.context().save().ok());
    const auto view = notebook.openSearch();
    QSignalSpy changed(view.get(), &SearchViewModel::searchTextChanged);
    view->setSearchText(view->searchText() + search); // as typed into the field
    // One change of text gives one signal. No events are processed before the next check, so the
    // list must already be filtered when setSearchText returns.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(namesOf(view->matchingFriends()), expected);
    view->setSearchText(u""_s);
    QCOMPARE(view->matches()->count(), 5);
}

void TestSearch::deletingTheSecondMatchDeletesThatFriendOnly()
{
    Notebook notebook;
    ContactEntity *annette = notebook.addFriend(u"Annette"_s);
    ContactEntity *anna = notebook.addFriend(u"Anna"_s);
    notebook.addFriend(u"Bob"_s);
    notebook.addFriend(u"Hannah"_s);
    const QStringList annettesReminders = reminderIdentifiers(*annette);
    const QStringList before = notebook.pendingIdentifiers();
    // Four friends with three reminders each: birthday, week before, and contact reminder.
    QCOMPARE(before.size(), 12);

    const auto search = notebook.openSearch();
    search->setSearchText(u"Ann"_s);
    // "Hannah" contains "ann" but not "Ann", so she stays out. Row 1 is Annette in name order,
    // whereas the second friend created is Anna; a delete that used creation order would hit the
    // wrong one.
    QCOMPARE(namesOf(search->matchingFriends()), (QStringList{u"Anna"_s, u"Annette"_s}));
    search->deleteFriends({1});
    QCOMPARE(search->saveError(), QString());

    // The deletion flag and the cancelled reminders are checked before any change notice is
    // delivered, so both must be done by deleteFriends itself.
    QVERIFY(annette->isDeleted());
    QVERIFY(!anna->isDeleted());
    // Taking only Annette's three identifiers out of the earlier snapshot leaves nine, which also
    // proves that nobody else's reminders were touched.
    QStringList expected = before;
    for (const QString &identifier : annettesReminders)
        expected.removeOne(identifier);
    QCOMPARE(notebook.pendingIdentifiers(), expected);
    deliverChangeNotices();
    QCOMPARE(namesOf(search->matchingFriends()), QStringList{u"Anna"_s});

    // Saved: a new launch finds everyone but Annette.
    notebook.store.reopen();
    const auto again = notebook.openSearch();
    QCOMPARE(namesOf(again->matchingFriends()), (QStringList{u"Anna"_s, u"Bob"_s, u"Hannah"_s}));
}

void TestSearch::deletingSeveralRowsAtOnce()
{
    Notebook notebook;
    for (const QString &name : {u"Anna"_s, u"Annette"_s, u"Annika"_s, u"Bob"_s})
        notebook.addFriend(name);
    const auto search = notebook.openSearch();
    // The list is now Anna, Annette, Annika. Positions 2 and 0 therefore remove Annika and Anna, 7
    // matches no row, and Annette is left.
    search->setSearchText(u"Ann"_s);
    // Positions are those of the list as it was shown; one out of range is passed over.
    search->deleteFriends({2, 0, 7});
    deliverChangeNotices();
    QCOMPARE(namesOf(search->matchingFriends()), QStringList{u"Annette"_s});
    search->setSearchText(u""_s);
    QCOMPARE(namesOf(search->matchingFriends()), (QStringList{u"Annette"_s, u"Bob"_s}));
}

void TestSearch::friendsAddedOrRenamedElsewhereAreMatchedAtOnce()
{
    Notebook notebook;
    ContactEntity *bob = notebook.addFriend(u"Bob"_s);
    ContactEntity *anna = notebook.addFriend(u"Anna"_s);
    const auto search = notebook.openSearch();
    search->setSearchText(u"Ann"_s);
    QCOMPARE(namesOf(search->matchingFriends()), QStringList{u"Anna"_s});

    // Elsewhere: a new friend, not yet saved, and a renamed one.
    ContactEntity *added = notebook.store.context().insertContact();
    // Never saved, so its appearance in the list shows that the search covers pending objects as
    // well as stored rows.
    added->setName(u"Annabel"_s);
    bob->setName(u"Annika"_s);
    // Renaming works in both directions: Bob starts to match as "Annika", while Anna stops
    // matching as "Zoe".
    anna->setName(u"Zoe"_s);
    deliverChangeNotices();
    QCOMPARE(namesOf(search->matchingFriends()), (QStringList{u"Annabel"_s, u"Annika"_s}));

    // A name changed back to one seen before is matched again too.
    anna->setName(u"Anna"_s);
    // "Anna" now leads because a name sorts before longer names that begin with it. The match has
    // to follow the current name and not a result kept from when she was "Zoe".
    deliverChangeNotices();
    QCOMPARE(namesOf(search->matchingFriends()), (QStringList{u"Anna"_s, u"Annabel"_s, u"Annika"_s}));
}

void TestSearch::failedDeleteIsLoggedAndTold()
{
    Notebook notebook;
    ContactEntity *anna = notebook.addFriend(u"Anna"_s);
    notebook.addFriend(u"Bob"_s);
    const auto search = notebook.openSearch();
    // Capturing starts before the failing delete, so the one line counted below is the one that
    // delete logs.
    LogCapture log;
    {
        // The lock lasts only for this block. It makes the save inside deleteFriends fail, and its
        // release at the closing brace is what lets the later save succeed.
        StoreLock lock(notebook.store.storePath());
        search->deleteFriends({0});
    }
    QVERIFY(!search->saveError().isEmpty());
    QCOMPARE(log.lines.size(), 1);
    QVERIFY(log.lines.first().startsWith(u"Error saving context: "_s));
    // The deletion waits in the context for the next save, which writes it.
    QVERIFY(anna->isDeleted());
    QVERIFY(notebook.store.context().save().ok());
    // Reopening drops what lives only in memory, so Bob standing alone proves that the second save
    // wrote the deletion.
    notebook.store.reopen();
    QCOMPARE(namesOf(notebook.openSearch()->matchingFriends()), QStringList{u"Bob"_s});
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
