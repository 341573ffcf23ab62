/*
 * Runs the group list's view model over a store and a settings file, and checks both what the list
 * shows and what is kept. Apart from the table test of moveByOffsets, the tests build a Home, act
 * through its view model or through drop delegates, and read names and order numbers back. The
 * list is sorted by name until a move stores the "custom" preference; from then on it follows the
 * order numbers. Tests that reopen the store make a second view model over it, so they compare
 * what was really saved.
 */
#include "groups/GroupDropDelegate.h"
#include "store/GroupEntity.h"
#include "groups/GroupListViewModel.h"
#include "store/ContactEntity.h"
#include "store/MoveByOffsets.h"
#include "support/TestStore.h"
#include "common/Settings.h"
#include "common/UserDefaults.h"

#include <QSignalSpy>
#include <QTest>
#include <sqlite3.h>

namespace {
QStringList namesOf(const GroupListViewModel &viewModel)
{
    QStringList names;
    for (GroupEntity *group : viewModel.groups())
        names.append(group->name());
    return names;
}

// The order numbers in the sequence shown, so 0, 1, 2 means that the shown order and the stored
// one agree.
QList<int> ordersOf(const GroupListViewModel &viewModel)
{
    QList<int> orders;
    for (GroupEntity *group : viewModel.groups())
        orders.append(group->order());
    return orders;
}

// A store, settings and the home screen's view model over them.
struct Home
{
    explicit Home(const QStringList &names)
        : defaults(settingsFolder.filePath(QStringLiteral("settings.ini"))), settings(defaults)
    {
        for (const QString &name : names)
            addGroup(name);
        QVERIFY(store.controller().save().ok());
        viewModel = std::make_unique<GroupListViewModel>(store.context(), settings);
    }
    // As the group editor does for a new group.
    GroupEntity *addGroup(const QString &name)
    {
        // While the constructor runs there is no view model, so the number of groups so far is
        // used, unsaved ones included: three names get 0, 1 and 2. It is worked out before the
        // insert, or the new group would count itself.
        const int order = viewModel ? viewModel->nextGroupOrder()
                                    : int(store.context().fetch(FetchRequest::all<GroupEntity>()).size());
        GroupEntity *group = store.context().insertGroup();
        group->setName(name);
        group->setOrder(order);
        return group;
    }
    // Drags the card at `from` over every card on the way to `onto` and drops it there.
    void drop(int from, int onto)
    {
        // A copy from before the drag, so that a row number means the same card all the way
        // through.
        const QList<GroupEntity *> groups = viewModel->groups();
        QCOMPARE(viewModel->beginDrag(groups[from]), groups[from]->idText());
        // The delegates are QObjects, which can't be copied or moved, so the vector holds
        // pointers. All of them live until the drop is done.
        std::vector<std::unique_ptr<GroupDropDelegate>> rows;
        // Starts on the dragged card itself and steps towards the target: from 0 onto 2 enters
        // rows 0, 1 and 2, and from 2 onto 0 enters 2, 1 and 0. When both are equal, the break
        // comes after one pass, before any step.
        for (int row = from;; row += from < onto ? 1 : -1) {
            rows.push_back(std::make_unique<GroupDropDelegate>());
            rows.back()->setProperty("viewModel", QVariant::fromValue(viewModel.get()));
            rows.back()->setProperty("group", QVariant::fromValue(groups[row]));
            rows.back()->dropEntered();
            // Entering another card must not replace the group recorded by beginDrag().
            QCOMPARE(viewModel->draggedGroup(), groups[from]);
            if (row == onto)
                break;
        }
        QCOMPARE(rows.back()->dropUpdated(), int(Qt::MoveAction));
        QVERIFY(rows.back()->performDrop());
        viewModel->endDrag();
        QCOMPARE(viewModel->draggedGroup(), nullptr);
    }
    // A key that was never set reads as empty. Tests that must know that nothing was written ask
    // defaults.contains() instead.
    QString preference() const { return defaults.stringOrEmpty(QStringLiteral("sortOrderPreference")); }

    // The order of these members matters, as they are built from top to bottom: the folder before
    // the settings file in it, and that before the settings. The view model is last, so it is
    // destroyed while the store and settings it was given still exist.
    TestStore store;
    QTemporaryDir settingsFolder;
    UserDefaults defaults;
    Settings settings;
    std::unique_ptr<GroupListViewModel> viewModel;
};
} // namespace

class TestGroupList : public QObject
{
    Q_OBJECT

private slots:
    void moveByOffsetsFollowsTheListRule_data();
    void moveByOffsetsFollowsTheListRule();
    void startsAlphabeticalUpperCaseFirst();
    void dropRearrangesRenumbersAndSwitchesToHandMadeOrder_data();
    void dropRearrangesRenumbersAndSwitchesToHandMadeOrder();
    void handMadeOrderStaysForNewGroups();
    void dropOntoItselfChangesNothing();
    void textFromElsewhereChangesNothing();
    void deletionLeavesGapsAndNewGroupsShareNumbers();
    void editModeMoveAndDelete();
    void followsChangesOfTheContext();
    void failedSaveOfTheNewOrderStillShowsItAndKeepsItPending();
};

void TestGroupList::moveByOffsetsFollowsTheListRule_data()
{
    QTest::addColumn<QList<int>>("offsets");
    // The destination is a gap between rows, counted before anything is taken out: 0 is above the
    // first of the five letters and 5 is below the last.
    QTest::addColumn<int>("destination");
    QTest::addColumn<QString>("result");
    // Moving from "abcde".
    QTest::newRow("up onto a row") << QList<int>{3} << 1 << "adbce";
    // Gap 2 lies between b and c. Once a is taken out, that place is index 1, not 2.
    QTest::newRow("down lands above the target") << QList<int>{0} << 2 << "bacde";
    // Gap 2 is the one directly below b, so b goes back where it was.
    QTest::newRow("onto the next row stays") << QList<int>{1} << 2 << "abcde";
    QTest::newRow("to the end") << QList<int>{0} << 5 << "bcdea";
    // The offsets name e, a and c, but they are moved in list order as a, c, e. Only b stays ahead
    // of gap 2, and d follows.
    QTest::newRow("several keep their order") << QList<int>{4, 0, 2} << 2 << "baced";
    QTest::newRow("out of range ignored") << QList<int>{9, -1} << 0 << "abcde";
}

void TestGroupList::moveByOffsetsFollowsTheListRule()
{
    QFETCH(QList<int>, offsets);
    QFETCH(int, destination);
    QFETCH(QString, result);
    QList<QChar> letters = {u'a', u'b', u'c', u'd', u'e'};
    moveByOffsets(letters, offsets, destination);
    QCOMPARE(QString(letters.constData(), letters.size()), result);
}

void TestGroupList::startsAlphabeticalUpperCaseFirst()
{
    // The names are numbered 0, 1, 2 as given here, so a list sorted by those numbers would fail
    // the test.
    Home home({QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("alpha")});
    QCOMPARE(namesOf(*home.viewModel), (QStringList{"Alpha", "alpha", "beta"}));
    QCOMPARE(home.preference(), QString());
}

void TestGroupList::dropRearrangesRenumbersAndSwitchesToHandMadeOrder_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("onto");
    QTest::addColumn<QStringList>("expected");
    // A card dropped on another lands above it, whichever way it came: A goes between B and C.
    QTest::newRow("first onto third") << 0 << 2 << QStringList{"B", "A", "C"};
    QTest::newRow("third onto first") << 2 << 0 << QStringList{"C", "A", "B"};
    // A is already above B, so the names stay put. It still counts as a move: the test expects new
    // numbers and the "custom" preference for this row too.
    QTest::newRow("onto the next row") << 0 << 1 << QStringList{"A", "B", "C"};
}

void TestGroupList::dropRearrangesRenumbersAndSwitchesToHandMadeOrder()
{
    QFETCH(int, from);
    QFETCH(int, onto);
    QFETCH(QStringList, expected);
    // Stored orders that disagree with the names, so renumbering shows.
    Home home({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    for (GroupEntity *group : home.viewModel->groups())
        group->setOrder(7);
    QVERIFY(home.store.controller().save().ok());

    home.drop(from, onto);
    QCOMPARE(namesOf(*home.viewModel), expected);
    QCOMPARE(ordersOf(*home.viewModel), (QList<int>{0, 1, 2}));
    QCOMPARE(home.preference(), QStringLiteral("custom"));
    // The drop saves by itself, with no call to save() from outside.
    QVERIFY(!home.store.context().hasChanges());

    // Stored: a new launch shows the same order.
    home.store.reopen();
    // The view model in home was built before the reopen, so a new one is needed to read the store
    // afresh.
    GroupListViewModel relaunched(home.store.context(), home.settings);
    QCOMPARE(namesOf(relaunched), expected);
}

void TestGroupList::handMadeOrderStaysForNewGroups()
{
    Home home({QStringLiteral("Family"), QStringLiteral("Work"), QStringLiteral("Zumba")});
    home.drop(0, 2);
    home.addGroup(QStringLiteral("Aardvark"));
    QVERIFY(home.store.controller().save().ok());
    // Reads the groups again at once, so the comparison need not wait for the list to notice the
    // change.
    home.viewModel->fetchGroups();
    // By name Aardvark would come first. It got number 3 after Work 0, Family 1 and Zumba 2, so it
    // stays last.
    QCOMPARE(namesOf(*home.viewModel), (QStringList{"Work", "Family", "Zumba", "Aardvark"}));
}

void TestGroupList::dropOntoItselfChangesNothing()
{
    Home home({QStringLiteral("A"), QStringLiteral("B")});
    home.drop(1, 1);
    QCOMPARE(namesOf(*home.viewModel), (QStringList{"A", "B"}));
    QCOMPARE(ordersOf(*home.viewModel), (QList<int>{0, 1}));
    QVERIFY(!home.defaults.contains(QStringLiteral("sortOrderPreference")));
}

void TestGroupList::textFromElsewhereChangesNothing()
{
    Home home({QStringLiteral("A"), QStringLiteral("B")});
    GroupDropDelegate target;
    target.setProperty("viewModel", QVariant::fromValue(home.viewModel.get()));
    target.setProperty("group", QVariant::fromValue(home.viewModel->groups()[0]));
    // Nothing recorded as dragged: entering records the row itself, and dropping it onto
    // itself is no move.
    QVERIFY(target.validateDrop());
    target.dropEntered();
    QVERIFY(target.performDrop());
    QCOMPARE(namesOf(*home.viewModel), (QStringList{"A", "B"}));
    QVERIFY(!home.defaults.contains(QStringLiteral("sortOrderPreference")));
}

void TestGroupList::deletionLeavesGapsAndNewGroupsShareNumbers()
{
    Home home({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // A friend in the group about to be deleted, to show at the end that the friend outlives the
    // group.
    ContactEntity *friendOfA = home.store.context().insertContact();
    friendOfA->setGroup(home.viewModel->groups()[0]);
    QVERIFY(home.store.controller().save().ok());

    home.viewModel->deleteGroups({0});
    QCOMPARE(namesOf(*home.viewModel), (QStringList{"B", "C"}));
    // Two groups are left, so the next number is 2, which C has kept since before the deletion.
    GroupEntity *added = home.addGroup(QStringLiteral("D"));
    QCOMPARE(added->order(), 2); // shared with C
    QCOMPARE(home.viewModel->groups()[1]->order(), 2);

    home.store.reopen();
    GroupListViewModel relaunched(home.store.context(), home.settings);
    // The deletion was saved by deleteGroups(), but D never was, so it is gone after the reopen.
    QCOMPARE(namesOf(relaunched), (QStringList{"B", "C"}));
    QCOMPARE(home.store.context().fetch(FetchRequest::all<ContactEntity>()).size(), 1);
}

void TestGroupList::editModeMoveAndDelete()
{
    Home home({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    home.viewModel->moveGroups({3}, 0);
    QCOMPARE(namesOf(*home.viewModel), (QStringList{"D", "A", "B", "C"}));
    QCOMPARE(ordersOf(*home.viewModel), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(home.preference(), QStringLiteral("custom"));

    // Both numbers refer to the list before the deletion: B at 2 and D at 0. If D went first and 2
    // were looked up again, C would be deleted instead of B.
    home.viewModel->deleteGroups({2, 0});
    QCOMPARE(namesOf(*home.viewModel), (QStringList{"A", "C"}));
}

void TestGroupList::followsChangesOfTheContext()
{
    Home home({QStringLiteral("B")});
    QSignalSpy inserted(home.viewModel->groupList(), &QAbstractItemModel::rowsInserted);
    home.addGroup(QStringLiteral("A")); // not saved: the list shows unsaved changes too
    QTRY_COMPARE(namesOf(*home.viewModel), (QStringList{"A", "B"}));
    // A reset of the whole model would not emit rowsInserted, so this shows that A was put in as a
    // row.
    QCOMPARE(inserted.count(), 1);
    // A digit sorts before a capital letter, so the renamed group has to move to the top.
    home.viewModel->groups()[1]->setName(QStringLiteral("0"));
    QTRY_COMPARE(namesOf(*home.viewModel), (QStringList{"0", "A"}));
}

void TestGroupList::failedSaveOfTheNewOrderStillShowsItAndKeepsItPending()
{
    Home home({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    sqlite3 *other = nullptr;
    sqlite3_open(QFile::encodeName(home.store.storePath()).constData(), &other);
    // A second connection holds the write lock until the ROLLBACK below, which makes the save
    // inside the drop fail.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        // The drop is still accepted: Home::drop() checks that performDrop() returns true, even
        // though the save fails.
        home.drop(2, 0);
        QCOMPARE(log.lines.size(), 1);
        QVERIFY(log.lines[0].startsWith(QStringLiteral("Error saving the new order: ")));
    }
    // The lock has to go before the save further down, which would otherwise fail as well.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(namesOf(*home.viewModel), (QStringList{"C", "A", "B"}));
    // The preference goes to the settings file and not to the locked database, so it is stored
    // despite the failed save.
    QCOMPARE(home.preference(), QStringLiteral("custom"));
    QVERIFY(home.store.context().hasChanges());

    // The new numbers were left pending in the context, so the next ordinary save writes them.
    QVERIFY(home.store.controller().save().ok());
    home.store.reopen();
    GroupListViewModel relaunched(home.store.context(), home.settings);
    QCOMPARE(namesOf(relaunched), (QStringList{"C", "A", "B"}));
}

// No test here needs a window system, but waiting for the list to update needs the event loop this
// main provides.
QTEST_GUILESS_MAIN(TestGroupList)
#include "tst_grouplist.moc"
