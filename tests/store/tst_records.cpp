#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/ObjectContext.h"
#include "support/TestStore.h"

#include <QSignalSpy>
#include <QTest>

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
    QVERIFY(!friendRecord->name().isNull());
    QVERIFY(store.context().hasChanges());
}

void TestRecords::settingGroupUpdatesMembersAtOnce()
{
    TestStore store;
    GroupEntity *family = store.context().insertGroup();
    GroupEntity *work = store.context().insertGroup();
    ContactEntity *anna = store.context().insertContact();
    QSignalSpy familyMembers(family, &GroupEntity::membersChanged);

    anna->setGroup(family);
    QCOMPARE(family->members(), QList<ContactEntity *>{anna});
    QCOMPARE(familyMembers.count(), 1);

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
    QVERIFY(store.context().save().ok());

    store.context().remove(group);
    QCOMPARE(anna->group(), nullptr);
    QVERIFY(group->isDeleted());
    QVERIFY(store.context().save().ok());

    store.reopen();
    const QList<ManagedObject *> groups = store.context().fetch(FetchRequest::all<GroupEntity>());
    QVERIFY(groups.isEmpty());
    const QList<ContactEntity *> friends =
        store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>(ContactEntity::Name));
    QCOMPARE(friends.size(), 2);
    QCOMPARE(friends[0]->name(), QStringLiteral("Anna"));
    QCOMPARE(friends[0]->group(), nullptr);
    QCOMPARE(friends[1]->group(), nullptr);
}

void TestRecords::fetchSortsByCodeUnitWithAbsentFirstAndStoreOrderForTies()
{
    TestStore store;
    const QStringList names = {QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("alpha"),
                               QStringLiteral("Émile"), QStringLiteral("Zoë"), QStringLiteral("alpha")};
    QList<GroupEntity *> made;
    for (const QString &name : names) {
        made.append(store.context().insertGroup());
        made.last()->setName(name);
    }
    GroupEntity *unnamed = store.context().insertGroup();
    QVERIFY(store.context().save().ok());

    const QList<GroupEntity *> sorted =
        store.context().fetchAs<GroupEntity>(FetchRequest::all<GroupEntity>(GroupEntity::Name));
    // Upper case before lower case, accented letters after all ASCII letters.
    const QList<GroupEntity *> expected = {unnamed, made[1], made[4], made[2], made[5], made[0], made[3]};
    QCOMPARE(sorted, expected);

    // Equal keys keep the store's order, also across a restart.
    store.reopen();
    const QList<GroupEntity *> byOrder =
        store.context().fetchAs<GroupEntity>(FetchRequest::all<GroupEntity>(GroupEntity::Order));
    QStringList namesInStoreOrder;
    for (GroupEntity *group : byOrder)
        namesInStoreOrder.append(group->name());
    QCOMPARE(namesInStoreOrder, names + QStringList{QString()});
}

void TestRecords::fetchByGroupAndById()
{
    TestStore store;
    GroupEntity *family = store.context().insertGroup();
    GroupEntity *work = store.context().insertGroup();
    const QUuid annaId = QUuid::createUuid();
    QList<ContactEntity *> friends;
    for (const auto &[name, group] : {std::pair{"Zora", family}, std::pair{"Anna", family}, std::pair{"Carl", work},
                                      std::pair{"Bea", family}}) {
        friends.append(store.context().insertContact());
        friends.last()->setName(QString::fromUtf8(name));
        friends.last()->setGroup(group);
    }
    friends[1]->setId(annaId);
    ContactEntity *loner = store.context().insertContact();

    const auto members =
        store.context().fetchAs<ContactEntity>(FetchRequest::friendsInGroup(family, ContactEntity::Name));
    QCOMPARE(members, (QList<ContactEntity *>{friends[1], friends[3], friends[0]}));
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
    QCOMPARE(store.context().fetchAs<ContactEntity>(byName), (QList<ContactEntity *>{ben, anna}));

    store.context().remove(anna);
    QCOMPARE(store.context().fetchAs<ContactEntity>(byName), QList<ContactEntity *>{ben});

    // A record made and deleted before any save never reaches the store.
    ContactEntity *passing = store.context().insertContact();
    store.context().remove(passing);
    QVERIFY(store.context().save().ok());
    store.reopen();
    QCOMPARE(store.context().fetch(byName).size(), 1);
}

void TestRecords::changeNoticesAreCoalescedPerEventLoopTurn()
{
    TestStore store;
    QSignalSpy notices(&store.context(), &ObjectContext::objectsDidChange);
    GroupEntity *group = store.context().insertGroup();
    group->setName(QStringLiteral("Family"));
    ContactEntity *anna = store.context().insertContact();
    anna->setGroup(group);
    QCOMPARE(notices.count(), 0); // not synchronously
    QVERIFY(notices.wait(1000));
    QTest::qWait(20);
    QCOMPARE(notices.count(), 1);

    // Writing the same value again is no change.
    group->setName(QStringLiteral("Family"));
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
    QVERIFY(temporary.startsWith(QStringLiteral("x-kithbook:///ContactEntity/t")));
    QVERIFY(!anna->hasPermanentIdentity());

    QVERIFY(store.context().save().ok());
    const QString uri = anna->uriRepresentation();
    const QString expected = QStringLiteral("x-kithbook://%1/ContactEntity/p%2").arg(store.context().storeIdentifier()).arg(anna->rowId());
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
    const qint64 firstRow = first->rowId();
    store.context().remove(first);
    QVERIFY(store.context().save().ok());
    store.reopen();
    GroupEntity *second = store.context().insertGroup();
    QVERIFY(store.context().save().ok());
    QVERIFY(second->rowId() > firstRow);
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
