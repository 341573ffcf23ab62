#pragma once

#include "common/Settings.h"
#include "friends/AddressBook.h"
#include "friends/AddressBookFilterModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The contact picker's address book: the vCard file or folder last chosen (the settings
// remember it), read again at every opening, its entries narrowed by the search, and what
// the sheet says while there is nothing to list.
class ContactPickerViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Settings *settings READ settings WRITE setSettings NOTIFY sourceChanged REQUIRED)
    Q_PROPERTY(AddressBook *addressBook READ addressBook CONSTANT)
    Q_PROPERTY(AddressBookFilterModel *entries READ entries CONSTANT)
    Q_PROPERTY(QString source READ source NOTIFY sourceChanged)
    Q_PROPERTY(EmptyState emptyState READ emptyState NOTIFY stateChanged)
    Q_PROPERTY(QString emptyHeading READ emptyHeading NOTIFY stateChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY stateChanged)
    // Over a list that could be read in part: what could not be; empty when everything could.
    Q_PROPERTY(QString unreadableNotice READ unreadableNotice NOTIFY stateChanged)
    Q_PROPERTY(QString sourceText READ sourceText NOTIFY stateChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY stateChanged)
    Q_PROPERTY(QString noMatchesText READ noMatchesText NOTIFY noMatchesTextChanged)

public:
    // Why there is no list, if there is none (nothing is said while reading).
    enum class EmptyState { None, Unchosen, Unreadable, Empty };
    Q_ENUM(EmptyState)

    explicit ContactPickerViewModel(QObject *parent = nullptr);
    explicit ContactPickerViewModel(Settings &settings, QObject *parent = nullptr);

    Settings *settings() const { return m_settings; }
    void setSettings(Settings *settings);
    AddressBook *addressBook() { return &m_book; }
    AddressBookFilterModel *entries() { return &m_entries; }
    QString source() const;

    EmptyState emptyState() const;
    QString emptyHeading() const;
    QString emptyMessage() const;
    QString unreadableNotice() const;
    QString sourceText() const;
    QString loadingText() const;
    QString noMatchesText() const;

    // The sheet opens: the remembered source is read again.
    Q_INVOKABLE void open();
    // A new file or folder: remembered, and listed at once. An empty path changes nothing.
    Q_INVOKABLE void choose(const QString &path);

signals:
    void sourceChanged();
    void stateChanged();
    void noMatchesTextChanged();

private:
    QPointer<Settings> m_settings;
    AddressBook m_book;
    AddressBookFilterModel m_entries;
};
