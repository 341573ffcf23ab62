/*
 * Replaces the list of items, signalling only when it really differs, and joins it with newlines
 * for the clipboard.
 */
#include "shell/ShareSheetModel.h"

#include <QClipboard>
#include <QGuiApplication>

void ShareSheetModel::setItems(const QStringList &items)
{
    if (items == m_items)
        return;
    m_items = items;
    emit itemsChanged();
}

void ShareSheetModel::copyToClipboard() const
{
    QGuiApplication::clipboard()->setText(m_items.join(u'\n'));
}
