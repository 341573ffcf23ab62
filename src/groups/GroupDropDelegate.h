#pragma once

#include "groups/GroupListViewModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The drop target of one group row. Drops rely on the group recorded as dragged, not on
// the dropped text, so text dragged in from elsewhere changes nothing. The record is
// cleared when the drag ends (GroupListViewModel::endDrag), not when the pointer leaves a
// row on its way to another.
class GroupDropDelegate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GroupListViewModel *viewModel MEMBER m_viewModel NOTIFY changed)
    Q_PROPERTY(GroupEntity *group MEMBER m_group NOTIFY changed)

public:
    using QObject::QObject;

    Q_INVOKABLE bool validateDrop() const { return true; }
    Q_INVOKABLE void dropEntered();
    // Drops on a row move, never copy.
    Q_INVOKABLE int dropUpdated() const { return Qt::MoveAction; }
    Q_INVOKABLE bool performDrop();

signals:
    void changed();

private:
    GroupListViewModel *m_viewModel = nullptr;
    GroupEntity *m_group = nullptr;
};
