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

QUrl ShareSheetModel::mailAddress() const
{
    // Every reserved character is encoded: a "&" or "=" in a link would otherwise start a
    // field of its own, and mail programs read "+" as a space.
    const auto encoded = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    QString address = QStringLiteral("mailto:?");
    if (!m_subject.isEmpty())
        address += QStringLiteral("subject=") + encoded(m_subject) + u'&';
    address += QStringLiteral("body=") + encoded(m_items.join(u'\n'));
    return QUrl(address, QUrl::StrictMode);
}
