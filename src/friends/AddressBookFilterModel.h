#pragma once

#include "platform/addressbook/AddressBookEntry.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AddressBook;

// The contact picker's list: the entries of an address book by display name, narrowed to
// those whose display name contains the search text (ignoring case). Names are case-folded
// once when the entries arrive, so that a keystroke is one pass of plain substring searches.
class AddressBookFilterModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AddressBook *addressBook READ addressBook WRITE setAddressBook NOTIFY addressBookChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        DisplayNameRole = Qt::UserRole + 1,
        HasPhotoRole,
        EntryIndexRole,   // the row's index in the address book's entries
        PhotoAddressRole, // the photo's address for an Image; empty without a photo
    };
    Q_ENUM(Role)

    explicit AddressBookFilterModel(QObject *parent = nullptr);

    AddressBook *addressBook() const { return m_addressBook; }
    void setAddressBook(AddressBook *addressBook);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);

    // The entry a row shows.
    const AddressBookEntry &entryAt(int row) const;
    // The same for QML, as a variant holding a copy of the AddressBookEntry; null for a row
    // that isn't there.
    Q_INVOKABLE QVariant entry(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void addressBookChanged();
    void searchTextChanged();
    void countChanged();

private:
    void takeEntries();
    // The rows whose names contain the search text, from `candidates` (in order).
    void filter(const QList<int> &candidates);

    QPointer<AddressBook> m_addressBook;
    QString m_searchText;
    QString m_foldedSearch;
    QList<AddressBookEntry> m_entries;
    QList<QString> m_names;
    QList<QString> m_foldedNames;
    QList<int> m_rows;
};
