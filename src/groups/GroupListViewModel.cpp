/*
 * Shows the groups through a live fetch whose sort key, name or hand-made order, request() picks
 * from the settings. Dropping and edit-mode moving both reorder a copy of the current list and
 * hand it to applyOrder(), which writes the positions back. ready() must have run before the list
 * is used, since it creates the fetch model.
 */
#include "groups/GroupListViewModel.h"

#include "store/MoveByOffsets.h"

GroupListViewModel::GroupListViewModel(QObject *parent) : ViewModel(parent)
{
}

GroupListViewModel::GroupListViewModel(ObjectContext &context, Settings &settings, QObject *parent)
    : ViewModel(context, parent), m_settings(&settings)
{
    // Called last, since request() already reads m_settings.
    ready();
}

GroupListViewModel::~GroupListViewModel() = default;

void GroupListViewModel::ready()
{
    m_groupList = std::make_unique<LiveFetchModel>(m_context, request());
    connect(m_settings, &Settings::sortOrderPreferenceChanged, this, &GroupListViewModel::fetchGroups);
    emit groupListChanged();
}

FetchRequest GroupListViewModel::request() const
{
    const bool custom = m_settings->sortOrderPreference() == Settings::SortOrder::Custom;
    return FetchRequest::all<GroupEntity>(custom ? GroupEntity::Order : GroupEntity::Name);
}

QList<GroupEntity *> GroupListViewModel::groups() const
{
    QList<GroupEntity *> groups;
    groups.reserve(m_groupList->count());
    // The cast holds because request() fetches nothing but GroupEntity.
    for (ManagedObject *record : m_groupList->records())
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
    m_groupList->setRequest(request());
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
    // A group that is not in the list, or is dropped on itself, leaves order and preference
    // untouched.
    if (from < 0 || to < 0 || from == to)
        return;
    QList<GroupEntity *> ordered = current;
    // With A, B, C, D, dropping A (0) on C (2) gives B, A, C, D; dropping D (3) on B (1) gives A,
    // D, B, C.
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
    for (int position = 0; position < ordered.size(); ++position)
        ordered[position]->setOrder(position);
    saveContext(QStringLiteral("Error saving the new order: "));
    m_settings->setSortOrderPreference(Settings::SortOrder::Custom);
    fetchGroups();
}

void GroupListViewModel::deleteGroups(const QList<int> &rows)
{
    QList<int> ascending = rows;
    std::sort(ascending.begin(), ascending.end());
    // The rows are positions before the deletion, so they index this copy and not the live list,
    // which follows each removal.
    const QList<GroupEntity *> current = groups();
    for (int row : ascending) {
        if (row < 0 || row >= current.size())
            continue;
        m_context->remove(current[row]);
        saveContext(QStringLiteral("Error saving context: "));
    }
    fetchGroups();
}

int GroupListViewModel::nextGroupOrder() const
{
    // After applyOrder() has numbered five groups 0 to 4, the next one gets 5 and sorts last.
    return int(m_context->fetch(FetchRequest::all<GroupEntity>()).size());
}
