#pragma once

#include "GroupEntity.h"
#include "PersistenceController.h"
#include "RecordListModel.h"
#include "UserDefaults.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// The home screen's groups in display order: alphabetical by name until the user first
// arranges them by hand (dragging or edit mode), by their own order from then on, for good.
// The list follows every change of the main context.
class GroupListViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(PersistenceController *persistence READ persistence WRITE setPersistence NOTIFY persistenceChanged)
    Q_PROPERTY(UserDefaults *defaults READ defaults WRITE setDefaults NOTIFY defaultsChanged)
    Q_PROPERTY(RecordListModel *groupList READ groupList CONSTANT)
    Q_PROPERTY(GroupEntity *draggedGroup READ draggedGroup WRITE setDraggedGroup NOTIFY draggedGroupChanged)

public:
    explicit GroupListViewModel(QObject *parent = nullptr);
    // Ready at once: the list is fetched before anything draws it.
    GroupListViewModel(PersistenceController &persistence, UserDefaults &defaults, QObject *parent = nullptr);

    PersistenceController *persistence() const { return m_persistence; }
    void setPersistence(PersistenceController *persistence);
    UserDefaults *defaults() const { return m_defaults; }
    void setDefaults(UserDefaults *defaults);
    RecordListModel *groupList() { return &m_groupList; }
    const QList<GroupEntity *> groups() const;

    // The group being dragged, absent when no drag is under way.
    GroupEntity *draggedGroup() const { return m_draggedGroup; }
    void setDraggedGroup(GroupEntity *group);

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

    void classBegin() override {}
    void componentComplete() override;

signals:
    void persistenceChanged();
    void defaultsChanged();
    void draggedGroupChanged();

private:
    void applyOrder(const QList<GroupEntity *> &ordered);
    void connectContext();

    QPointer<PersistenceController> m_persistence;
    QPointer<UserDefaults> m_defaults;
    RecordListModel m_groupList;
    QPointer<GroupEntity> m_draggedGroup;
    bool m_complete = false;
};
