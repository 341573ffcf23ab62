/*
 * Feeds the group list from the persistence context and turns drags, moves and deletions into
 * changes of the stored groups. The context's objectsDidChange signal leads to fetchGroups, which
 * picks the sort key from the preferences and refills m_groupList. Drops and moves rearrange a
 * copy of the list and meet in applyOrder, which numbers, saves and fetches again. Nothing is
 * fetched into the list until the object is complete and has both persistence and defaults.
 */
#include "GroupListViewModel.h"

#include "GroupEntity.h"
#include "Log.h"
#include "MoveByOffsets.h"
#include "PersistenceController.h"
#include "UserDefaults.h"

namespace {
const QString kSortOrderPreference = QStringLiteral("sortOrderPreference");
const QString kCustom = QStringLiteral("custom");
} // namespace

GroupListViewModel::GroupListViewModel(QObject *parent) : QObject(parent) {}

// An object made from C++ gets no componentComplete call from QML, so m_complete starts true.
GroupListViewModel::GroupListViewModel(PersistenceController &persistence, UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_persistence(&persistence), m_defaults(&defaults), m_complete(true)
{
    connectContext();
    fetchGroups();
}

void GroupListViewModel::setPersistence(PersistenceController *persistence)
{
    if (persistence == m_persistence)
        return;
    // Without this, changes in the old context would keep triggering fetches from the new one.
    if (m_persistence)
        disconnect(m_persistence->viewContext(), nullptr, this, nullptr);
    m_persistence = persistence;
    connectContext();
    emit persistenceChanged();
    fetchGroups();
}

void GroupListViewModel::setDefaults(UserDefaults *defaults)
{
    if (defaults == m_defaults)
        return;
    m_defaults = defaults;
    emit defaultsChanged();
    fetchGroups();
}

void GroupListViewModel::connectContext()
{
    if (m_persistence)
        connect(m_persistence->viewContext(), &ObjectContext::objectsDidChange, this, &GroupListViewModel::fetchGroups);
}

void GroupListViewModel::componentComplete()
{
    m_complete = true;
    fetchGroups();
}

const QList<GroupEntity *> GroupListViewModel::groups() const
{
    QList<GroupEntity *> groups;
    groups.reserve(m_groupList.count());
    for (ManagedObject *record : m_groupList.records())
        groups.append(static_cast<GroupEntity *>(record));
    return groups;
}

void GroupListViewModel::setDraggedGroup(GroupEntity *group)
{
    if (group == m_draggedGroup)
        return;
    m_draggedGroup = group;
    emit draggedGroupChanged();
}

void GroupListViewModel::fetchGroups()
{
    // While QML creates the object its properties are set one by one, and each setter ends in a
    // fetch; this holds them back until componentComplete.
    if (!m_complete || !m_persistence || !m_defaults)
        return;
    // Any other value, or none, means sorting by name.
    const bool custom = m_defaults->stringForKey(kSortOrderPreference) == kCustom;
    const FetchResult result = m_persistence->viewContext()->fetch(
        FetchRequest::all(QStringLiteral("GroupEntity"), custom ? QStringLiteral("order") : QStringLiteral("name")));
    if (!result.ok()) {
        logLine(QStringLiteral("Error fetching groups: ") + result.error);
        // The list from the last successful fetch stays on display.
        return;
    }
    m_groupList.setRecords(result.objects);
}

QString GroupListViewModel::beginDrag(GroupEntity *group)
{
    if (!m_draggedGroup)
        setDraggedGroup(group);
    return group ? group->idText() : QString();
}

void GroupListViewModel::dropGroup(GroupEntity *group, GroupEntity *target)
{
    const QList<GroupEntity *> current = groups();
    const int from = int(current.indexOf(group));
    const int to = int(current.indexOf(target));
    if (from < 0 || to < 0 || from == to)
        return;
    QList<GroupEntity *> ordered = current;
    // The destination is the target's old row: with A, B, C, D, dropping A on C gives B, A, C, D,
    // and dropping D on B gives A, D, B, C.
    moveByOffsets(ordered, {from}, to);
    applyOrder(ordered);
}

void GroupListViewModel::moveGroups(const QList<int> &rows, int destination)
{
    QList<GroupEntity *> ordered = groups();
    moveByOffsets(ordered, rows, destination);
    applyOrder(ordered);
}

// Numbers the groups 0, 1, 2, ... in their new order, saves, and makes the hand-made
// order the one shown from now on (also when the save failed: the numbers stay pending
// and the next successful save writes them).
void GroupListViewModel::applyOrder(const QList<GroupEntity *> &ordered)
{
    if (!m_persistence || !m_defaults)
        return;
    for (int position = 0; position < ordered.size(); ++position)
        ordered[position]->setOrder(position);
    const SaveResult saved = m_persistence->viewContext()->save();
    if (!saved.ok())
        logLine(QStringLiteral("Error saving the new order: ") + saved.error);
    // Set before fetchGroups, which reads it to choose the sort key.
    m_defaults->setString(kSortOrderPreference, kCustom);
    fetchGroups();
}

void GroupListViewModel::deleteGroups(const QList<int> &rows)
{
    if (!m_persistence)
        return;
    QList<int> ascending = rows;
    std::sort(ascending.begin(), ascending.end());
    // A copy taken before the first removal, so the row numbers keep their meaning even when a
    // change signal refills m_groupList during the loop.
    const QList<GroupEntity *> current = groups();
    for (int row : ascending) {
        if (row < 0 || row >= current.size())
            continue;
        m_persistence->viewContext()->remove(current[row]);
        m_persistence->save();
    }
    fetchGroups();
}

int GroupListViewModel::nextGroupOrder() const
{
    if (!m_persistence)
        return 0;
    // Follows on from applyOrder's numbering: with groups 0, 1 and 2 it returns 3.
    return int(m_persistence->viewContext()->fetch(FetchRequest::all(QStringLiteral("GroupEntity"))).objects.size());
}
