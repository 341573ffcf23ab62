/*
 * Drives an ObjectContext and its contact and group records through a fresh TestStore in each
 * test. A test inserts records, sets attributes and links, and looks either at the live objects,
 * at the result of a fetch, or at what is fetched after a save and a reopen. A reopen stands for a
 * restart of the program, so what is compared after it must have come from the store. Record
 * pointers taken before a reopen are not used after it: the tests fetch again or keep plain copies
 * such as a row number or a URI.
 */
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/ObjectContext.h"
#include "support/TestStore.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The main context's in-memory behaviour: new records, the group/members inverse,
// deletion, fetches and change notices.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void newRecordsStartAbsentWithZeroIntegers();
    void settingGroupUpdatesMembersAtOnce();
    void deletingGroupKeepsItsFriends();
    void fetchSortsByCodeUnitWithAbsentFirstAndStoreOrderForTies();
    // Qt Test pairs this slot with the next one by the `_data` suffix and runs the test once for
    // each row added here, so the two names must change together.
    void storedAndEditedValuesSortAlike_data();
    void storedAndEditedValuesSortAlike();
    void discardingChangesBringsBackTheStoredValues();
    void fetchByGroupAndById();
    void fetchSeesUnsavedChangesAndHidesDeletions();
    void changeNoticesAreCoalescedPerEventLoopTurn();
    void identityIsTemporaryUntilSavedThenPermanent();
    void rowNumbersAreNeverReused();
};

void TestRecords::newRecordsStartAbsentWithZeroIntegers()
{
    TestStore store;
    ContactEntity *friendRecord = store.context().insertContact();
    GroupEntity *group = store.context().insertGroup();
    QVERIFY(friendRecord->name().isNull());
    QVERIFY(friendRecord->contactCardData().isNull());
    QVERIFY(!friendRecord->birthday().isValid());
    QVERIFY(friendRecord->id().isNull());
    // Notes are an optional, so absence shows as no value and not as a null string.
    QVERIFY(!friendRecord->notes().has_value());
    QVERIFY(friendRecord->profileImageData().isNull());
    QCOMPARE(friendRecord->order(), 0);
    QCOMPARE(friendRecord->reminderFrequency(), 0);
    QCOMPARE(friendRecord->group(), nullptr);
    QVERIFY(group->groupName().isNull());
    QVERIFY(group->groupImage().isNull());
    QCOMPARE(group->order(), 0);

    // Empty text is a value of its own, distinct from absent.
    friendRecord->setName(QStringLiteral(""));
    // isNull() is what tells the two apart; isEmpty() would be true for an absent name as well.
    QVERIFY(!friendRecord->name().isNull());
    QVERIFY(store.context().hasChanges());
}

void TestRecords::settingGroupUpdatesMembersAtOnce()
{
    TestStore store;
    GroupEntity *family = store.context().insertGroup();
    GroupEntity *work = store.context().insertGroup();
    ContactEntity *anna = store.context().insertContact();
    // The spy must exist before the first setGroup, or that notice would be missed and the count
    // below would be 0.
    QSignalSpy familyMembers(family, &GroupEntity::membersChanged);

    anna->setGroup(family);
    QCOMPARE(family->members(), QList<ContactEntity *>{anna});
    QCOMPARE(familyMembers.count(), 1);

    // Only the contact's side is set. Moving it has to take it out of the old group's members as
    // well as add it to the new one, with no save or event loop turn in between.
    anna->setGroup(work);
    QVERIFY(family->members().isEmpty());
    QCOMPARE(work->members(), QList<ContactEntity *>{anna});

    anna->setGroup(nullptr);
    QVERIFY(work->members().isEmpty());
}

void TestRecords::deletingGroupKeepsItsFriends()
{
    TestStore store;
    GroupEntity *group = store.context().insertGroup();
    ContactEntity *anna = store.context().insertContact();
    ContactEntity *ben = store.context().insertContact();
    anna->setName(QStringLiteral("Anna"));
    ben->setName(QStringLiteral("Ben"));
    anna->setGroup(group);
    ben->setGroup(group);
    // Saving first puts the group and both links in the store, so the later save has to remove a
    // stored row and clear stored links, not just drop unsaved records.
    QVERIFY(store.context().save().ok());

    store.context().remove(group);
    // The link is already cleared by remove(), before the deletion is saved.
    QCOMPARE(anna->group(), nullptr);
    QVERIFY(group->isDeleted());
    QVERIFY(store.context().save().ok());

    store.reopen();
    const QList<ManagedObject *> groups = store.context().fetch(FetchRequest::all<GroupEntity>());
    QVERIFY(groups.isEmpty());
    // Sorting by name fixes the positions, so index 0 is Anna and index 1 is Ben.
    const QList<ContactEntity *> friends =
        store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>(ContactEntity::Name));
    // QCOMPARE leaves the test when it fails, so the indexing below only happens with two records
    // present.
    QCOMPARE(friends.size(), 2);
    QCOMPARE(friends[0]->name(), QStringLiteral("Anna"));
    QCOMPARE(friends[0]->group(), nullptr);
    QCOMPARE(friends[1]->group(), nullptr);
}

void TestRecords::fetchSortsByCodeUnitWithAbsentFirstAndStoreOrderForTies()
{
    TestStore store;
    // "alpha" appears twice, at indices 2 and 5, to give the sort a tie.
    const QStringList names = {QStringLiteral("beta"),  QStringLiteral("Alpha"), QStringLiteral("alpha"),
                               QStringLiteral("Émile"), QStringLiteral("Zoë"),   QStringLiteral("alpha")};
    QList<GroupEntity *> made;
    for (const QString &name : names) {
        made.append(store.context().insertGroup());
        made.last()->setName(name);
    }
    GroupEntity *unnamed = store.context().insertGroup();
    QVERIFY(store.context().save().ok());

    // Traced by first code unit: A is 0x41, Z 0x5A, a 0x61, b 0x62 and É 0xC9. That gives Alpha,
    // Zoë, both alphas in insertion order, beta, Émile, with the unnamed group in front although
    // it was inserted last.
    const QList<GroupEntity *> sorted =
        store.context().fetchAs<GroupEntity>(FetchRequest::all<GroupEntity>(GroupEntity::Name));
    // Upper case before lower case, accented letters after all ASCII letters.
    const QList<GroupEntity *> expected = {unnamed, made[1], made[4], made[2], made[5], made[0], made[3]};
    QCOMPARE(sorted, expected);

    // Equal keys keep the store's order, also across a restart.
    store.reopen();
    // No group was given an order, so all have 0 and every key ties; what comes back is purely the
    // store's order.
    const QList<GroupEntity *> byOrder =
        store.context().fetchAs<GroupEntity>(FetchRequest::all<GroupEntity>(GroupEntity::Order));
    QStringList namesInStoreOrder;
    for (GroupEntity *group : byOrder)
        namesInStoreOrder.append(group->name());
    // The unnamed group was inserted last, so its null name closes the list.
    QCOMPARE(namesInStoreOrder, names + QStringList{QString()});
}

namespace {
// Writes one of the attributes the sorting cases below use.
void setAttribute(ContactEntity *contact, int attribute, const QVariant &value)
{
    // A data row for another attribute needs a case here. Without one the default reports a
    // failure, but QFAIL returns from this helper only and the calling test carries on.
    switch (attribute) {
    case ContactEntity::Name:
        contact->setName(value.toString());
        break;
    case ContactEntity::Birthday:
        contact->setBirthday(value.toDateTime());
        break;
    case ContactEntity::Order:
        contact->setOrder(value.toLongLong());
        break;
    case ContactEntity::Id:
        contact->setId(value.toUuid());
        break;
    case ContactEntity::Notes:
        // An invalid QVariant stands for absent notes; a string becomes text with an empty second
        // argument.
        contact->setNotes(value.isNull() ? std::nullopt : std::optional(AttributedText(value.toString(), {})));
        break;
    default:
        QFAIL("no such case");
    }
}
} // namespace

void TestRecords::storedAndEditedValuesSortAlike_data()
{
    // Four friends get `values` and are saved; after a restart the last one is given
    // `edited` (unsaved), and a sort by `attribute` must give `expected` (indices).
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QVariant>("edited");
    QTest::addColumn<QList<int>>("expected");
    const auto day = [](int year) { return QVariant(QDateTime(QDate(year, 3, 1), QTime(8, 0))); };
    const auto id = [](const char *text) { return QVariant(QUuid::fromString(QLatin1String(text))); };
    // Aaron replaces anna at index 3, so the order is absent (1), empty (2), Aaron (3), Ben (0).
    QTest::newRow("text: absent, empty, then by code unit")
        << int(ContactEntity::Name) << QVariantList{u"Ben"_s, QString(), u""_s, u"anna"_s} << QVariant(u"Aaron"_s)
        << QList<int>{1, 2, 3, 0};
    // The edited record becomes absent and must pass even the empty text: 3, 2, then Ben (0) and
    // Carl (1).
    QTest::newRow("text edited to absent")
        << int(ContactEntity::Name) << QVariantList{u"Ben"_s, u"Carl"_s, u""_s, u"anna"_s} << QVariant(QString())
        << QList<int>{3, 2, 0, 1};
    QTest::newRow("moments: absent first")
        << int(ContactEntity::Birthday) << QVariantList{day(1990), QVariant(QDateTime()), day(1980), day(2000)}
        << day(1970) << QList<int>{1, 3, 2, 0};
    // Sorted values are -4, 3, 5000000000 and 6000000000; the last two do not fit in 32 bits.
    QTest::newRow("integers, negative and large")
        << int(ContactEntity::Order) << QVariantList{qint64(3), qint64(-4), Q_INT64_C(5000000000), qint64(0)}
        << QVariant(Q_INT64_C(6000000000)) << QList<int>{1, 0, 2, 3};
    QTest::newRow("identifiers: absent first")
        << int(ContactEntity::Id)
        << QVariantList{id("{00000000-0000-0000-0000-000000000003}"), QVariant(QUuid()),
                        id("{00000000-0000-0000-0000-000000000001}"), id("{00000000-0000-0000-0000-000000000005}")}
        << id("{00000000-0000-0000-0000-000000000002}") << QList<int>{1, 2, 3, 0};
    // After the edit, indices 1 and 3 are both absent, one stored and one only in memory. They tie
    // and keep store order, followed by a (2) and b (0).
    QTest::newRow("archives: absent first, then by bytes")
        << int(ContactEntity::Notes) << QVariantList{u"b"_s, QVariant(), u"a"_s, u"c"_s} << QVariant()
        << QList<int>{1, 3, 2, 0};
}

// Checks that one sort ranks values read from the store and a value that exists only in memory by
// the same rules. Each data row runs with its own store.
void TestRecords::storedAndEditedValuesSortAlike()
{
    QFETCH(int, attribute);
    QFETCH(QVariantList, values);
    QFETCH(QVariant, edited);
    QFETCH(QList<int>, expected);
    TestStore store;
    for (const QVariant &value : values)
        setAttribute(store.context().insertContact(), attribute, value);
    QVERIFY(store.context().save().ok());

    store.reopen();
    const FetchRequest sorted = FetchRequest::all<ContactEntity>(attribute);
    // Fetched unsorted and before the edit, so that position i holds the record made from
    // values[i]; the expected indices rely on this.
    const QList<ContactEntity *> friends = store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>());
    QCOMPARE(friends.size(), values.size());
    setAttribute(friends.last(), attribute, edited);
    QList<ContactEntity *> expectedFriends;
    for (int index : expected)
        expectedFriends.append(friends[index]);
    QCOMPARE(store.context().fetchAs<ContactEntity>(sorted), expectedFriends);
}

void TestRecords::discardingChangesBringsBackTheStoredValues()
{
    TestStore store;
    GroupEntity *family = store.context().insertGroup();
    ContactEntity *anna = store.context().insertContact();
    anna->setName(u"Anna"_s);
    anna->setNickname(u""_s);
    anna->setOrder(7);
    anna->setNotes(AttributedText(u"Likes tea"_s, {}));
    anna->setGroup(family);
    QVERIFY(store.context().save().ok());

    store.reopen();
    auto *loaded = store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>()).constFirst();
    loaded->setName(u"Anne"_s);
    // The stored nickname is empty, not absent, so the discard has to bring back exactly that
    // difference.
    loaded->setNickname(QString());
    // The city was never stored, so discarding must return it to absent.
    loaded->setCity(u"Berlin"_s);
    loaded->setOrder(8);
    loaded->setNotes(std::nullopt);
    loaded->setGroup(nullptr);
    QVERIFY(store.context().hasChanges());

    QVERIFY(store.context().discardChanges(loaded).ok());
    // The edits also changed the family's members, yet discarding this one record leaves nothing
    // pending in the context.
    QVERIFY(!store.context().hasChanges());
    QCOMPARE(loaded->name(), u"Anna"_s);
    QVERIFY(!loaded->nickname().isNull());
    QVERIFY(loaded->nickname().isEmpty());
    QVERIFY(loaded->city().isNull());
    QCOMPARE(loaded->order(), 7);
    QCOMPARE(loaded->notesText(), u"Likes tea"_s);
    QVERIFY(loaded->group());
    // The inverse side is restored along with the link itself.
    QCOMPARE(loaded->group()->members(), QList<ContactEntity *>{loaded});

    // Written again after the discard, a value is a change like any other.
    loaded->setName(u"Anne"_s);
    // This is the same name that was discarded above; it must still count as a change and reach
    // the store.
    QVERIFY(store.context().save().ok());
    store.reopen();
    QCOMPARE(store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>()).constFirst()->name(),
             u"Anne"_s);
}

void TestRecords::fetchByGroupAndById()
{
    TestStore store;
    GroupEntity *family = store.context().insertGroup();
    GroupEntity *work = store.context().insertGroup();
    const QUuid annaId = QUuid::createUuid();
    QList<ContactEntity *> friends;
    // Names are deliberately out of order and Carl sits in the other group, so both the sorting
    // and the filter have something to do.
    for (const auto &[name, group] :
         {std::pair{"Zora", family}, std::pair{"Anna", family}, std::pair{"Carl", work}, std::pair{"Bea", family}}) {
        friends.append(store.context().insertContact());
        friends.last()->setName(QString::fromUtf8(name));
        friends.last()->setGroup(group);
    }
    friends[1]->setId(annaId);
    ContactEntity *loner = store.context().insertContact();

    // Nothing is saved in this test, so every fetch here has to find records that exist only in
    // the context.
    const auto members =
        store.context().fetchAs<ContactEntity>(FetchRequest::friendsInGroup(family, ContactEntity::Name));
    QCOMPARE(members, (QList<ContactEntity *>{friends[1], friends[3], friends[0]}));
    // A null group selects the contacts that have no group; it does not mean any group.
    QCOMPARE(store.context().fetchAs<ContactEntity>(FetchRequest::friendsInGroup(nullptr)),
             QList<ContactEntity *>{loner});

    QCOMPARE(store.context().fetchAs<ContactEntity>(FetchRequest::withId<ContactEntity>(annaId)),
             QList<ContactEntity *>{friends[1]});
    QVERIFY(store.context().fetch(FetchRequest::withId<ContactEntity>(QUuid::createUuid())).isEmpty());
    // Records without an identifier never match the absent identifier.
    QVERIFY(store.context().fetch(FetchRequest::withId<ContactEntity>(QUuid())).isEmpty());
}

void TestRecords::fetchSeesUnsavedChangesAndHidesDeletions()
{
    TestStore store;
    ContactEntity *anna = store.context().insertContact();
    anna->setName(QStringLiteral("Anna"));
    ContactEntity *ben = store.context().insertContact();
    ben->setName(QStringLiteral("Ben"));
    QVERIFY(store.context().save().ok());

    ben->setName(QStringLiteral("Aaron")); // not saved
    const FetchRequest byName = FetchRequest::all<ContactEntity>(ContactEntity::Name);
    // The store still says Ben, which would sort after Anna; only the unsaved Aaron puts ben
    // first.
    QCOMPARE(store.context().fetchAs<ContactEntity>(byName), (QList<ContactEntity *>{ben, anna}));

    store.context().remove(anna);
    QCOMPARE(store.context().fetchAs<ContactEntity>(byName), QList<ContactEntity *>{ben});

    // A record made and deleted before any save never reaches the store.
    ContactEntity *passing = store.context().insertContact();
    store.context().remove(passing);
    // Writes the rename and the deletion of anna together; `passing` must leave no row.
    QVERIFY(store.context().save().ok());
    store.reopen();
    // Only ben is left. A count of 2 would mean that the deletion was lost or `passing` was
    // stored.
    QCOMPARE(store.context().fetch(byName).size(), 1);
}

void TestRecords::changeNoticesAreCoalescedPerEventLoopTurn()
{
    TestStore store;
    // Connected before the first insert, so all four changes below fall under the spy.
    QSignalSpy notices(&store.context(), &ObjectContext::objectsDidChange);
    GroupEntity *group = store.context().insertGroup();
    group->setName(QStringLiteral("Family"));
    ContactEntity *anna = store.context().insertContact();
    anna->setGroup(group);
    QCOMPARE(notices.count(), 0); // not synchronously
    // Runs the event loop until the notice arrives or a second has passed.
    QVERIFY(notices.wait(1000));
    // Leaves time for a surplus second notice to show up before counting.
    QTest::qWait(20);
    QCOMPARE(notices.count(), 1);

    // Writing the same value again is no change.
    group->setName(QStringLiteral("Family"));
    // No signal is expected, so a short fixed wait is used; notices.wait() would sit out its whole
    // timeout.
    QTest::qWait(20);
    QCOMPARE(notices.count(), 1);
    store.context().remove(anna);
    QVERIFY(notices.wait(1000));
    QCOMPARE(notices.count(), 2);
}

void TestRecords::identityIsTemporaryUntilSavedThenPermanent()
{
    TestStore store;
    ContactEntity *anna = store.context().insertContact();
    const QString temporary = anna->uriRepresentation();
    // A temporary URI has no store identifier between the slashes and a t before the rest; the
    // saved form has the identifier there and p with the row number.
    QVERIFY(temporary.startsWith(QStringLiteral("x-kithbook:///ContactEntity/t")));
    QVERIFY(!anna->hasPermanentIdentity());

    QVERIFY(store.context().save().ok());
    const QString uri = anna->uriRepresentation();
    const QString expected =
        QStringLiteral("x-kithbook://%1/ContactEntity/p%2").arg(store.context().storeIdentifier()).arg(anna->rowId());
    QCOMPARE(uri, expected);
    QCOMPARE(anna->objectIdDescription(), QLatin1Char('<') + uri + QLatin1Char('>'));
    QCOMPARE(store.context().storeIdentifier().size(), 36);

    // Stable across launches.
    store.reopen();
    const auto friends = store.context().fetch(FetchRequest::all<ContactEntity>());
    QCOMPARE(friends.constFirst()->uriRepresentation(), uri);
}

void TestRecords::rowNumbersAreNeverReused()
{
    TestStore store;
    GroupEntity *first = store.context().insertGroup();
    QVERIFY(store.context().save().ok());
    // Copied now, as the record is deleted and the store reopened before the comparison.
    const qint64 firstRow = first->rowId();
    store.context().remove(first);
    QVERIFY(store.context().save().ok());
    // Reopening with the table empty means the highest number used must have been kept in the
    // store itself. Numbering by the largest existing row plus one would start over here.
    store.reopen();
    GroupEntity *second = store.context().insertGroup();
    QVERIFY(store.context().save().ok());
    QVERIFY(second->rowId() > firstRow);
}

// Provides a QCoreApplication without a GUI, whose event loop the notice test depends on. The moc
// include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
