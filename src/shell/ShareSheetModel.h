#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// What the share sheet offers for the items it is given (links, as text): copying them to
// the clipboard, or a new e-mail that carries them.
class ShareSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(QString subject MEMBER m_subject NOTIFY itemsChanged)

public:
    using QObject::QObject;

    QStringList items() const { return m_items; }
    void setItems(const QStringList &items);

    // Puts the items on the clipboard, one per line.
    Q_INVOKABLE void copyToClipboard() const;
    // A mailto: address for a new e-mail with `subject` and the items as its text, every
    // character that could end a field encoded.
    Q_INVOKABLE QUrl mailAddress() const;

signals:
    void itemsChanged();

private:
    QStringList m_items;
    QString m_subject;
};
