#pragma once

#include "common/Settings.h"
#include "ui/ViewModel.h"
#include "store/GroupEntity.h"
#include "store/LiveFetchModel.h"
#include "store/ObjectContext.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>

// The home screen's groups in display order: alphabetical by name until the user first
// arranges them by hand (dragging or edit mode), by their own order from then on, for good.
// The list follows every change of the main context.
class GroupListViewModel : public ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Settings *settings MEMBER m_settings REQUIRED)
    Q_PROPERTY(LiveFetchModel *groupList READ groupList NOTIFY groupListChanged)
    Q_PROPERTY(GroupEntity *draggedGroup READ draggedGroup WRITE setDraggedGroup NOTIFY draggedGroupChanged)

public:
    explicit GroupListViewModel(QObject *parent = nullptr);
    // Ready at once: the list is fetched before anything draws it.
    GroupListViewModel(ObjectContext &context, Settings &settings, QObject *parent = nullptr);
    ~GroupListViewModel() override;

    LiveFetchModel *groupList() const { return m_groupList.get(); }
    QList<GroupEntity *> groups() const;

    // The group being dragged, absent when no drag is under way.
    GroupEntity *draggedGroup() const { return m_draggedGroup; }
    void setDraggedGroup(GroupEntity *group);

    // Fetches the groups again now, in the order the preference asks for.
    Q_INVOKABLE void fetchGroups();
    // A drag starts on a row: its group becomes the dragged one unless one is recorded.
    // Returns the plain text the drag offers, the group's identifier.
    Q_INVOKABLE QString beginDrag(GroupEntity *group);
    // The drag ended, dropped or not: nothing is recorded as dragged any more.
    Q_INVOKABLE void endDrag() { setDraggedGroup(nullptr); }
    // Moves `group` onto `target`'s place (the drop rule: onto a group further up takes its
    // place, onto one further down lands just above it), then renumbers, saves and switches
    // to the hand-made order.
    void dropGroup(GroupEntity *group, GroupEntity *target);
    // Edit mode's move: the rows at `rows` go before the row that was at `destination`.
    Q_INVOKABLE void moveGroups(const QList<int> &rows, int destination);
    // Swipe-to-delete and edit mode's delete: deletes the groups at `rows` (their friends
    // stay), saving after each.
    Q_INVOKABLE void deleteGroups(const QList<int> &rows);
    // The order a new group gets: the number of groups there are.
    Q_INVOKABLE int nextGroupOrder() const;

signals:
    void groupListChanged();
    void draggedGroupChanged();

protected:
    void ready() override;

private:
    FetchRequest request() const;
    void applyOrder(const QList<GroupEntity *> &ordered);

    Settings *m_settings = nullptr;
    std::unique_ptr<LiveFetchModel> m_groupList;
    QPointer<GroupEntity> m_draggedGroup;
};
