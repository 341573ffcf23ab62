/*
 * Tests a group's page by driving GroupDetailViewModel against a real store that can be saved,
 * locked and reopened. Page supplies the group and its settings, addMember fills the group, and
 * names turns the model's current list into plain names for comparison. Each test builds its own
 * fixture, so no state passes from one to the next. Several tests reopen the store at the end, to
 * show that a result was written and not just held in memory.
 */
#include "groups/GroupDetailViewModel.h"
#include "support/ReminderFixture.h"
#include "support/StoreLock.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// What a view model needs besides the store: settings and a group. The settings are built from
// defaults, so defaults has to stay declared first, because members are initialised in declaration
// order. The group is inserted but not saved here.
struct Page
{
    explicit Page(ReminderFixture &fixture) : defaults(fixture.folder.filePath(u"settings.ini"_s)), settings(defaults)
    {
        group = fixture.store.context().insertGroup();
        group->setName(u"Friends"_s);
    }

    // Reads the group pointer at the time of the call, so a test may replace group after reopening
    // the store and open the page again on the new object.
    std::unique_ptr<GroupDetailViewModel> open(ReminderFixture &fixture)
    {
        return std::make_unique<GroupDetailViewModel>(fixture.store.context(), group, settings, &fixture.service);
    }

    UserDefaults defaults;
    Settings settings;
    GroupEntity *group = nullptr;
};

QStringList names(const GroupDetailViewModel &page)
{
    QStringList names;
    for (ContactEntity *member : page.memberList())
        names.append(member->name());
    return names;
}

// Leaves the new member unsaved, so the caller decides when to save. A null group makes a contact
// that belongs to no group.
ContactEntity *addMember(ReminderFixture &fixture, GroupEntity *group, const QString &name, qint64 order = 0)
{
    ContactEntity *member = fixture.store.context().insertContact();
    member->setName(name);
    member->setGroup(group);
    member->setOrder(order);
    return member;
}
} // namespace

// A group's page: member order by name or by hand, moving and deleting members, the texts of
// a member's row and the whole group's phone list and e-mail address.
class TestGroupDetail : public QObject
{
    Q_OBJECT

private slots:
    void membersInNameOrCustomOrder_data();
    void membersInNameOrCustomOrder();
    void moveWritesPositionsAndShowsTheNewOrderAtOnce();
    void deletingTwoRowsWithdrawsBothAndSavesOnce();
    void failedMoveAndDeleteSayWhyAndStayPending();
    void actionRow();
    void rowTexts();
    void listFollowsTheStore();
};

void TestGroupDetail::membersInNameOrCustomOrder_data()
{
    QTest::addColumn<QString>("preference"); // empty: never written
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("absent") << QString() << QStringList{u"Anna"_s, u"Ben"_s, u"Cleo"_s};
    QTest::newRow("default") << u"default"_s << QStringList{u"Anna"_s, u"Ben"_s, u"Cleo"_s};
    QTest::newRow("custom") << u"custom"_s << QStringList{u"Cleo"_s, u"Anna"_s, u"Ben"_s};
    // The value is matched with its case: "Custom" is not "custom" and falls back to name order.
    QTest::newRow("anything else") << u"Custom"_s << QStringList{u"Anna"_s, u"Ben"_s, u"Cleo"_s};
}

void TestGroupDetail::membersInNameOrCustomOrder()
{
    QFETCH(QString, preference);
    QFETCH(QStringList, expected);
    ReminderFixture fixture;
    Page page(fixture);
    // Insertion order (Ben, Cleo, Anna), name order (Anna, Ben, Cleo) and order by number (Cleo,
    // Anna, Ben) all differ, so no row can pass by accident.
    addMember(fixture, page.group, u"Ben"_s, 2);
    addMember(fixture, page.group, u"Cleo"_s, 0);
    addMember(fixture, page.group, u"Anna"_s, 1);
    addMember(fixture, nullptr, u"Outsider"_s, 0);
    QVERIFY(fixture.store.context().save().ok());
    // The key ends in the group's URI, so the preference belongs to this one group.
    if (!preference.isEmpty())
        page.defaults.setString(u"contactSortOrderPreference"_s + page.group->uriRepresentation(), preference);
    QCOMPARE(names(*page.open(fixture)), expected);
}

void TestGroupDetail::moveWritesPositionsAndShowsTheNewOrderAtOnce()
{
    ReminderFixture fixture;
    Page page(fixture);
    for (const QString &name : {u"Anna"_s, u"Ben"_s, u"Cleo"_s, u"Dora"_s})
        addMember(fixture, page.group, name, 7); // orders never set by hand
    QVERIFY(fixture.store.context().save().ok());
    auto detail = page.open(fixture);

    QVERIFY(detail->moveMembers({3}, 0)); // the last of four to the top
    const QStringList moved{u"Dora"_s, u"Anna"_s, u"Ben"_s, u"Cleo"_s};
    QCOMPARE(names(*detail), moved);
    // The move renumbers every member from 0, not just the moved one: the four equal 7s become 0,
    // 1, 2, 3.
    for (int position = 0; position < 4; ++position)
        QCOMPARE(detail->memberList()[position]->order(), position);
    // Moving by hand also switches the group to custom order. Without that the names would be
    // sorted again and the move would not show.
    QCOMPARE(page.defaults.stringOrEmpty(u"contactSortOrderPreference"_s + page.group->uriRepresentation()),
             u"custom"_s);
    QVERIFY(!fixture.store.context().hasChanges());

    // Renaming no longer re-sorts: the list follows the hand-made order.
    detail->memberList().first()->setName(u"Zoe"_s);
    // Lets queued updates from the renaming arrive before the list is read. By name Zoe would now
    // come last, so staying first proves that the order numbers decide.
    QCoreApplication::processEvents();
    QCOMPARE(names(*detail).first(), u"Zoe"_s);
    QVERIFY(fixture.store.context().save().ok());

    // Opened again after a restart, still in that order.
    const QString uri = page.group->uriRepresentation();
    detail.reset();
    fixture.store.reopen();
    const QList<GroupEntity *> groups = fixture.store.context().fetchAs<GroupEntity>(FetchRequest::all<GroupEntity>());
    QCOMPARE(groups.size(), 1);
    // The custom preference is stored under this URI. If it changed on reopening, the group would
    // fall back to name order.
    QCOMPARE(groups.first()->uriRepresentation(), uri);
    page.group = groups.first();
    QCOMPARE(names(*page.open(fixture)), (QStringList{u"Zoe"_s, u"Anna"_s, u"Ben"_s, u"Cleo"_s}));
}

void TestGroupDetail::deletingTwoRowsWithdrawsBothAndSavesOnce()
{
    ReminderFixture fixture;
    Page page(fixture);
    QVERIFY(fixture.store.context().save().ok());
    ContactEntity *anna = fixture.saveFriendWithReminders(u"Anna"_s, page.group);
    ContactEntity *ben = fixture.saveFriendWithReminders(u"Ben"_s, page.group);
    ContactEntity *cleo = fixture.saveFriendWithReminders(u"Cleo"_s, page.group);
    QVERIFY(anna && ben && cleo);
    auto detail = page.open(fixture);
    int saves = 0;
    // Connected after the setup has saved, so only saves made by the deletion are counted.
    connect(&fixture.store.context(), &ObjectContext::didSave, this, [&saves] { ++saves; });

    // The rows are Anna 0, Ben 1, Cleo 2, so this removes Cleo and Anna and leaves Ben.
    QVERIFY(detail->deleteMembers({2, 0})); // positions as the list stood before
    QCOMPARE(saves, 1);
    QCOMPARE(names(*detail), QStringList{u"Ben"_s});
    // Three copies of Ben's id: his three reminders remain and none of the others' do.
    QCOMPARE(fixture.pendingFriendIds(), QStringList(3, ben->idText()));
    fixture.store.reopen();
    QCOMPARE(fixture.store.context().fetch(FetchRequest::all<ContactEntity>()).size(), 1); // gone from the store
}

void TestGroupDetail::failedMoveAndDeleteSayWhyAndStayPending()
{
    ReminderFixture fixture;
    Page page(fixture);
    addMember(fixture, page.group, u"Anna"_s);
    addMember(fixture, page.group, u"Ben"_s);
    QVERIFY(fixture.store.context().save().ok());
    auto detail = page.open(fixture);
    LogCapture log;
    {
        // Saving fails while the lock is held. The block ends it, so that the later save can
        // succeed.
        StoreLock lock(fixture.store.controller());
        QVERIFY(!detail->moveMembers({1}, 0));
        QCOMPARE(names(*detail), (QStringList{u"Ben"_s, u"Anna"_s}));
        // Clears the move's message, so the one checked below must come from the deletion.
        detail->clearSaveError();
        // The failed move still shows Ben at row 0, so Ben is the one deleted.
        QVERIFY(!detail->deleteMembers({0}));
        QVERIFY(!detail->saveError().isEmpty());
    }
    QCOMPARE(log.lines.size(), 2);
    for (const QString &line : log.lines)
        QVERIFY2(line.startsWith(u"Unresolved error "_s), qPrintable(line));
    QCOMPARE(names(*detail), QStringList{u"Anna"_s});
    QVERIFY(fixture.store.context().save().ok()); // both changes were kept
    fixture.store.reopen();
    const QList<ContactEntity *> left =
        fixture.store.context().fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>());
    QCOMPARE(left.size(), 1);
    // The move gave Ben 0 and Anna 1. Anna still having 1 shows that the move was saved too, and
    // that deleting does not renumber the rest.
    QCOMPARE(left.first()->order(), 1);
}

void TestGroupDetail::actionRow()
{
    ReminderFixture fixture;
    Page page(fixture);
    ContactEntity *anna = addMember(fixture, page.group, u"Anna"_s);
    auto detail = page.open(fixture);
    QVERIFY(!detail->showsActionRow()); // one member: no row

    ContactEntity *ben = addMember(fixture, page.group, u"Ben"_s);
    ContactEntity *cleo = addMember(fixture, page.group, u"Cleo"_s);
    QCoreApplication::processEvents();
    QVERIFY(detail->showsActionRow());
    QVERIFY(detail->phoneList().isEmpty()); // present, but empty
    QVERIFY(!detail->showsEmailGroup());

    anna->setEmail(u"anna@x.org"_s);
    ben->setEmail(QString());
    cleo->setEmail(u"cleo@x.org"_s);
    cleo->setPhone(u"+1 (555) 0"_s);
    ben->setPhone(u"0171"_s);
    // Ben has no address and is left out without leaving a gap between the commas.
    QCOMPARE(detail->emailGroupAddress().toString(), u"mailto:anna@x.org,cleo@x.org"_s);
    // Numbers follow the list, Ben before Cleo, although Cleo's was set first. They keep their
    // punctuation, and Anna, who has none, is skipped.
    QCOMPARE(detail->phoneList(), (QStringList{u"0171"_s, u"+1 (555) 0"_s}));

    // One address containing a space is enough to turn e-mail off for the whole group, though the
    // other two are unchanged.
    ben->setEmail(u"b en@x.org"_s);
    QVERIFY(!detail->showsEmailGroup());
}

void TestGroupDetail::rowTexts()
{
    ReminderFixture fixture;
    ContactEntity *anna = fixture.store.context().insertContact();
    anna->setName(u"Anna"_s);
    QCOMPARE(GroupDetailViewModel::nameLine(anna), u"Anna"_s);
    anna->setNickname(QString(u""_s));
    QCOMPARE(GroupDetailViewModel::nameLine(anna), u"Anna"_s);
    anna->setNickname(u"Annie"_s);
    QCOMPARE(GroupDetailViewModel::nameLine(anna), u"Anna \"Annie\""_s);
    ContactEntity *nameless = fixture.store.context().insertContact();
    QCOMPARE(GroupDetailViewModel::nameLine(nameless), u"Unknown"_s);

    anna->setKids(u"Mia"_s);
    anna->setPets(u"Rex"_s);
    // Only details that are filled in give a line, here kids and then pets, each naming its field
    // beside the text.
    const QVariantList lines = GroupDetailViewModel::detailLines(anna);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].toMap().value(u"member"_s).toString(), u"kids"_s);
    QCOMPARE(lines[0].toMap().value(u"text"_s).toString(), u"Mia"_s);
    QCOMPARE(lines[1].toMap().value(u"member"_s).toString(), u"pets"_s);
    QCOMPARE(lines[1].toMap().value(u"text"_s).toString(), u"Rex"_s);
}

void TestGroupDetail::listFollowsTheStore()
{
    ReminderFixture fixture;
    Page page(fixture);
    auto detail = page.open(fixture);
    QCOMPARE(detail->members()->count(), 0);
    addMember(fixture, page.group, u"Anna"_s);
    // Retries while events run, since the list may update later than the insertion. Nothing is
    // saved, so the list must follow unsaved changes as well.
    QTRY_COMPARE(detail->members()->count(), 1);
}

QTEST_GUILESS_MAIN(TestGroupDetail)
#include "tst_groupdetail.moc"
