/*
 * Presents a copy of an address book's entries as a list model, filtered by a search text. The
 * entries, their display names and their folded names are parallel lists with one shared index,
 * and m_rows holds the indices that are shown, in ascending order. New entries rebuild all of
 * these in takeEntries(), while a new search text only replaces m_rows through filter(). Every
 * change of rows is a model reset.
 */
#include "friends/AddressBookFilterModel.h"

#include "friends/AddressBook.h"

#include <numeric>

AddressBookFilterModel::AddressBookFilterModel(QObject *parent) : QAbstractListModel(parent)
{
}

void AddressBookFilterModel::setAddressBook(AddressBook *addressBook)
{
    if (addressBook == m_addressBook)
        return;
    // The previous book must no longer trigger takeEntries() here.
    if (m_addressBook)
        m_addressBook->disconnect(this);
    m_addressBook = addressBook;
    if (m_addressBook)
        connect(m_addressBook, &AddressBook::entriesChanged, this, &AddressBookFilterModel::takeEntries);
    takeEntries();
    emit addressBookChanged();
}

void AddressBookFilterModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    const QString folded = text.trimmed().toCaseFolded();
    // Typing on narrows what is shown already; anything else searches every entry.
    const bool narrows = !m_foldedSearch.isEmpty() && folded.contains(m_foldedSearch);
    m_foldedSearch = folded;
    // Going from "an" to "ann" can only remove rows, since a name with "ann" also has "an". Going
    // back to "an" needs the full index list again.
    if (narrows) {
        filter(m_rows);
    } else {
        QList<int> all(m_entries.size());
        std::iota(all.begin(), all.end(), 0);
        filter(all);
    }
    emit searchTextChanged();
}

const AddressBookEntry &AddressBookFilterModel::entryAt(int row) const
{
    // The row must be in range. The reference points into m_entries, so it doesn't outlast the
    // next takeEntries().
    return m_entries.at(m_rows.at(row));
}

QVariant AddressBookFilterModel::entry(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return QVariant::fromValue(entryAt(row));
}

int AddressBookFilterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AddressBookFilterModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Rows are positions in the filtered list: with m_rows of 2, 5, 9, row 1 shows entry 5.
    const int entry = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case DisplayNameRole:
        return m_names.at(entry);
    case HasPhotoRole:
        return !m_entries.at(entry).photo.isNull();
    case EntryIndexRole:
        return entry;
    case PhotoAddressRole:
        // The book is asked by entry index, not by row. The guarded pointer turns null once the
        // book is destroyed, and the address is then empty.
        return m_addressBook ? m_addressBook->photoAddress(entry) : QUrl();
    default:
        return {};
    }
}

QHash<int, QByteArray> AddressBookFilterModel::roleNames() const
{
    return {{DisplayNameRole, "displayName"},
            {HasPhotoRole, "hasPhoto"},
            {EntryIndexRole, "entryIndex"},
            {PhotoAddressRole, "photoAddress"}};
}

void AddressBookFilterModel::takeEntries()
{
    m_entries = m_addressBook ? m_addressBook->entries() : QList<AddressBookEntry>();
    m_names.clear();
    m_foldedNames.clear();
    m_names.reserve(m_entries.size());
    m_foldedNames.reserve(m_entries.size());
    for (const AddressBookEntry &entry : std::as_const(m_entries)) {
        m_names.append(entry.displayName());
        m_foldedNames.append(m_names.constLast().toCaseFolded());
    }
    QList<int> all(m_entries.size());
    std::iota(all.begin(), all.end(), 0);
    filter(all);
}

void AddressBookFilterModel::filter(const QList<int> &candidates)
{
    // `candidates` may be m_rows itself, so the result is built apart and m_rows is replaced only
    // when the candidates have been read.
    QList<int> rows;
    if (m_foldedSearch.isEmpty()) {
        rows = candidates;
    } else {
        rows.reserve(candidates.size());
        for (const int entry : candidates) {
            if (m_foldedNames.at(entry).contains(m_foldedSearch))
                rows.append(entry);
        }
    }
    // Compared before m_rows is replaced, but signalled after the reset, so that listeners read
    // the new count.
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        emit countChanged();
}
