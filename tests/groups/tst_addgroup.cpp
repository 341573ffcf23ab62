/*
 * Tests the group editor from opening to saving, cancelling and deleting, each test with its own
 * store. The editor holds name, colour position and picked picture until save() writes them to a
 * GroupEntity, while deleteCover() on a stored group and deleteGroup() write at once. The tests
 * look either at the live group in the context or, after reopen(), at one fetched again, and do
 * not use older pointers past that call. Failures come from a StoreLock in an inner block, which
 * has to end before a retry can succeed.
 */
#include "groups/AddGroupViewModel.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "media/PictureOps.h"
#include "support/StoreLock.h"
#include "support/TestStore.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
QImage testPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // A new QImage holds undefined pixels, so the whole area is painted first. The second colour
    // in one quarter gives the picture some content beyond a single flat area.
    painter.fillRect(image.rect(), QColor(30, 120, 200));
    painter.fillRect(QRect(0, 0, width / 2, height / 2), QColor(240, 200, 40));
    return image;
}

// Returns null for no group and for several alike, so a result that is not null proves there is
// exactly one.
GroupEntity *onlyGroup(TestStore &store)
{
    const QList<ManagedObject *> groups = store.context().fetch(FetchRequest::all<GroupEntity>());
    return groups.size() == 1 ? static_cast<GroupEntity *>(groups.first()) : nullptr;
}

// The group editor as a sheet opens it, over `store`.
std::unique_ptr<AddGroupViewModel> openEditor(TestStore &store, GroupEntity *group, int nextGroupOrder,
                                              const Clock &clock)
{
    auto editor = std::make_unique<AddGroupViewModel>(store.context(), group, nextGroupOrder);
    editor->setClock(&clock);
    return editor;
}

} // namespace

class TestAddGroup : public QObject
{
    Q_OBJECT

private slots:
    void newGroupWithNothingChosen();
    void nameIsKeptExactlyAndColourIsChosenByPosition();
    void colourOutsideTheTableBecomesRed_data();
    void colourOutsideTheTableBecomesRed();
    void coverIsStoredReducedAndOnlyReencodedWhenNew();
    void smallPictureIsStoredAtItsOwnSize();
    void deletingTheCoverSavesAtOnceAndCancelKeepsItDeleted();
    void cancelOnANewGroupLeavesNothing();
    void deleteGroupKeepsItsFriends();
    void failedSaveKeepsEverythingAndTheNextSaveWritesIt();
    void cancelAfterAFailedSavePutsTheGroupBackAsStored();
    void cancelAfterAFailedSaveOfANewGroupLeavesNothing();

private:
    // Time stands still for the tests, so a creation time can be compared exactly.
    const FixedClock m_clock{QDateTime(QDate(2026, 12, 13), QTime(18, 0))};
};

void TestAddGroup::newGroupWithNothingChosen()
{
    TestStore store;
    auto editor = openEditor(store, nullptr, 4, m_clock);
    QVERIFY(!editor->isEditing());
    QVERIFY(editor->save());
    store.reopen();
    GroupEntity *group = onlyGroup(store);
    QVERIFY(group);
    // QCOMPARE treats a null and an empty QString as equal, so this separate check is what shows
    // that an empty name was stored and not a missing one.
    QVERIFY(!group->name().isNull());
    QCOMPARE(group->name(), QString());
    // Red is the colour at position 0, which an editor has when none was chosen.
    QCOMPARE(group->groupColor(), QStringLiteral("Red"));
    QVERIFY(!group->id().isNull());
    QCOMPARE(group->createdAt(), m_clock.now());
    // A new group takes the order handed to the editor, here 4, and does not work one out from the
    // store.
    QCOMPARE(group->order(), 4);
    QVERIFY(group->groupImage().isNull());
    QVERIFY(group->groupThumbnailImage().isNull());
}

void TestAddGroup::nameIsKeptExactlyAndColourIsChosenByPosition()
{
    TestStore store;
    auto editor = openEditor(store, nullptr, 0, m_clock);
    editor->setGroupName(QStringLiteral("  Book club  "));
    // The colour is picked by its position but stored by its name: 6 gives Indigo, 3 Green and 0
    // Red.
    editor->setColorIndex(6);
    QVERIFY(editor->save());
    GroupEntity *group = onlyGroup(store);
    QCOMPARE(group->name(), QStringLiteral("  Book club  "));
    QCOMPARE(group->groupColor(), QStringLiteral("Indigo"));

    // Editing keeps the identifier, creation time and order.
    const QUuid id = group->id();
    // The 99 is the order meant for a new group. An editor opened on an existing group has to
    // ignore it, so the order is still 0 after saving.
    auto again = openEditor(store, group, 99, FixedClock(m_clock.now().addDays(1)));
    QCOMPARE(again->groupName(), QStringLiteral("  Book club  "));
    QCOMPARE(again->colorIndex(), 6);
    again->setGroupName(QStringLiteral("Books"));
    QVERIFY(again->save());
    QCOMPARE(group->id(), id);
    QCOMPARE(group->createdAt(), m_clock.now());
    QCOMPARE(group->order(), 0);
    QCOMPARE(group->name(), QStringLiteral("Books"));
}

void TestAddGroup::colourOutsideTheTableBecomesRed_data()
{
    QTest::addColumn<QString>("stored");
    // The stored colour is matched exactly: a missing name, an unknown one and "teal" in small
    // letters are all outside the table.
    QTest::newRow("absent") << QString();
    QTest::newRow("unknown") << QStringLiteral("Mauve");
    QTest::newRow("wrong case") << QStringLiteral("teal");
}

void TestAddGroup::colourOutsideTheTableBecomesRed()
{
    QFETCH(QString, stored);
    TestStore store;
    GroupEntity *group = store.context().insertGroup();
    group->setGroupColor(stored);
    QVERIFY(store.controller().save().ok());
    auto editor = openEditor(store, group, 0, m_clock);
    QCOMPARE(editor->colorIndex(), 0);
    // Saving without touching the colour writes the one the editor shows, so the unknown name in
    // the store is replaced by Red.
    QVERIFY(editor->save());
    QCOMPARE(group->groupColor(), QStringLiteral("Red"));
}

void TestAddGroup::coverIsStoredReducedAndOnlyReencodedWhenNew()
{
    TestStore store;
    auto editor = openEditor(store, nullptr, 0, m_clock);
    editor->setPickedImage(testPicture(1900, 1000));
    QVERIFY(editor->hasSelectedImage());
    QVERIFY(editor->save());
    GroupEntity *group = onlyGroup(store);
    const QImage large = QImage::fromData(group->groupImage(), "JPEG");
    const QImage thumbnail = QImage::fromData(group->groupThumbnailImage(), "JPEG");
    const qreal scale = displayScale();
    // The longer side is reduced to 400 points for the cover and 100 for the thumbnail, times the
    // display scale. At a scale of 2, the 1900 pixels become 800 and 200. The source has to be
    // larger than that for the comparison to hold.
    QCOMPARE(qMax(large.width(), large.height()), qRound(400 * scale));
    QCOMPARE(qMax(thumbnail.width(), thumbnail.height()), qRound(100 * scale));

    // Saving again without choosing a new picture leaves the stored bytes alone.
    const QByteArray stored = group->groupImage();
    auto again = openEditor(store, group, 0, m_clock);
    QVERIFY(again->hasSelectedImage());
    again->setGroupName(QStringLiteral("Renamed"));
    // JPEG loses detail with each encoding, so a save that encoded the stored cover again would
    // wear it down. Equal bytes show that the cover was left out of this save.
    QVERIFY(again->save());
    QCOMPARE(group->groupImage(), stored);

    // A newly picked one replaces it.
    again->setPickedImage(testPicture(300, 300));
    QVERIFY(again->save());
    QVERIFY(group->groupImage() != stored);
}

void TestAddGroup::smallPictureIsStoredAtItsOwnSize()
{
    TestStore store;
    auto editor = openEditor(store, nullptr, 0, m_clock);
    // At 80 by 60 the picture is below both limits, even the 100 of the thumbnail. Pictures are
    // made smaller but never larger, so both copies keep this size.
    editor->setPickedImage(testPicture(80, 60));
    QVERIFY(editor->save());
    GroupEntity *group = onlyGroup(store);
    QCOMPARE(QImage::fromData(group->groupImage(), "JPEG").size(), QSize(80, 60));
    QCOMPARE(QImage::fromData(group->groupThumbnailImage(), "JPEG").size(), QSize(80, 60));
}

void TestAddGroup::deletingTheCoverSavesAtOnceAndCancelKeepsItDeleted()
{
    TestStore store;
    auto editor = openEditor(store, nullptr, 0, m_clock);
    editor->setPickedImage(testPicture(500, 300));
    QVERIFY(editor->save());
    GroupEntity *group = onlyGroup(store);

    auto again = openEditor(store, group, 0, m_clock);
    // Needs no save() to take effect: the cover is gone from the store even though the editor is
    // cancelled right after. Cancel drops what is still unsaved and does not undo this.
    QVERIFY(again->deleteCover());
    QVERIFY(!again->hasSelectedImage());
    again->cancel();
    store.reopen();
    QVERIFY(onlyGroup(store)->groupImage().isNull());
    QVERIFY(onlyGroup(store)->groupThumbnailImage().isNull());

    // On a new group it only drops the picked picture.
    auto fresh = openEditor(store, nullptr, 1, m_clock);
    fresh->setPickedImage(testPicture(50, 50));
    QVERIFY(fresh->deleteCover());
    // The picked picture lived in the editor alone, so dropping it leaves the context without a
    // pending change.
    QVERIFY(!store.context().hasChanges());
}

void TestAddGroup::cancelOnANewGroupLeavesNothing()
{
    TestStore store;
    auto editor = openEditor(store, nullptr, 0, m_clock);
    editor->setGroupName(QStringLiteral("Never saved"));
    editor->cancel();
    // A new group must not be waiting in the context after cancel, or the next save of anything
    // else would store it.
    QVERIFY(!store.context().hasChanges());
    QCOMPARE(onlyGroup(store), nullptr);
}

void TestAddGroup::deleteGroupKeepsItsFriends()
{
    TestStore store;
    GroupEntity *group = store.context().insertGroup();
    // The friend belongs to the group, so the deletion has to detach it and must not take it
    // along.
    store.context().insertContact()->setGroup(group);
    QVERIFY(store.controller().save().ok());
    auto editor = openEditor(store, group, 0, m_clock);
    QVERIFY(editor->isEditing());
    QVERIFY(editor->deleteGroup());
    // deleteGroup() is not followed by a save here, so the reopened store shows that it saves by
    // itself.
    store.reopen();
    QCOMPARE(onlyGroup(store), nullptr);
    QCOMPARE(store.context().fetch(FetchRequest::all<ContactEntity>()).size(), 1);
}

void TestAddGroup::failedSaveKeepsEverythingAndTheNextSaveWritesIt()
{
    TestStore store;
    auto editor = openEditor(store, nullptr, 2, m_clock);
    editor->setGroupName(QStringLiteral("Climbing"));
    editor->setColorIndex(3);
    {
        StoreLock lock(store.storePath());
        LogCapture log;
        QVERIFY(!editor->save());
        QCOMPARE(log.lines.size(), 1);
        // The log line has to name the cause, and the actual line is printed if it does not.
        QVERIFY2(log.lines[0].startsWith(QStringLiteral("Unresolved error The store file is in use")),
                 qPrintable(log.lines[0]));
        QVERIFY(!editor->saveError().isEmpty());
        // The form keeps what was typed, so the user can try again without entering it anew.
        QCOMPARE(editor->groupName(), QStringLiteral("Climbing"));
        // Trying again while it still fails makes no second group.
        QVERIFY(!editor->save());
    }
    // Clears the message as a user closing it would. The editor's values stay and the next save
    // writes them.
    editor->clearSaveError();
    QVERIFY(editor->save());
    QVERIFY(editor->saveError().isEmpty());
    store.reopen();
    GroupEntity *group = onlyGroup(store);
    // Two failed attempts and a successful one have to end in a single group, so the retries must
    // reuse the one begun first.
    QVERIFY(group);
    QCOMPARE(group->name(), QStringLiteral("Climbing"));
    QCOMPARE(group->groupColor(), QStringLiteral("Green"));
    QCOMPARE(group->order(), 2);
}

void TestAddGroup::cancelAfterAFailedSavePutsTheGroupBackAsStored()
{
    TestStore store;
    GroupEntity *group = store.context().insertGroup();
    group->setName(QStringLiteral("Climbing"));
    group->setGroupColor(QStringLiteral("Green"));
    QVERIFY(store.controller().save().ok());

    auto editor = openEditor(store, group, 0, m_clock);
    editor->setGroupName(QStringLiteral("Bouldering"));
    editor->setColorIndex(0);
    {
        StoreLock lock(store.storePath());
        LogCapture log;
        // The failed save has already put Bouldering and Red into the live group, and they remain
        // pending. Cancel therefore has to restore the record and not merely drop the form.
        QVERIFY(!editor->save());
    }
    editor->cancel();
    // The live record shows the stored values again, and nothing is left for a later save.
    QCOMPARE(group->name(), QStringLiteral("Climbing"));
    QCOMPARE(group->groupColor(), QStringLiteral("Green"));
    QVERIFY(!store.context().hasChanges());
    // An unrelated new friend gives the context something to save, so a leftover change to the
    // group would be written along with it and show after reopening.
    store.context().insertContact();
    QVERIFY(store.controller().save().ok());
    store.reopen();
    QCOMPARE(onlyGroup(store)->name(), QStringLiteral("Climbing"));
}

void TestAddGroup::cancelAfterAFailedSaveOfANewGroupLeavesNothing()
{
    TestStore store;
    auto editor = openEditor(store, nullptr, 0, m_clock);
    editor->setGroupName(QStringLiteral("Never stored"));
    {
        StoreLock lock(store.storePath());
        LogCapture log;
        QVERIFY(!editor->save());
    }
    // The failed save may leave the new group pending in the context, so cancel has to withdraw it
    // as well.
    editor->cancel();
    QVERIFY(!store.context().hasChanges());
    // Writes whatever is still pending. If the group had survived the cancel, it would be stored
    // here and found after reopening.
    QVERIFY(store.controller().save().ok());
    store.reopen();
    QCOMPARE(onlyGroup(store), nullptr);
}

QTEST_MAIN(TestAddGroup)
#include "tst_addgroup.moc"
