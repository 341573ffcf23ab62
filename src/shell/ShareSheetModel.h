#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The items the share sheet is given (links, as text) and copying them to the clipboard.
// Sending them by e-mail is a hand-off (`HandOffs::emailLinks`).
class ShareSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList items READ items WRITE setItems NOTIFY itemsChanged)

public:
    using QObject::QObject;

    QStringList items() const { return m_items; }
    void setItems(const QStringList &items);

    // Puts the items on the clipboard, one per line.
    Q_INVOKABLE void copyToClipboard() const;

signals:
    void itemsChanged();

private:
    QStringList m_items;
};
