/*
 * Passes a drag's events on one group row to the list model, which does the reordering.
 */
#include "groups/GroupDropDelegate.h"

#include "groups/GroupListViewModel.h"

void GroupDropDelegate::dropEntered()
{
    if (m_viewModel && !m_viewModel->draggedGroup())
        m_viewModel->setDraggedGroup(m_group);
}

bool GroupDropDelegate::performDrop()
{
    if (m_viewModel && m_viewModel->draggedGroup() && m_group)
        m_viewModel->dropGroup(m_viewModel->draggedGroup(), m_group);
    // Accepted even when nothing moved.
    return true;
}
