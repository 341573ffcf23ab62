/*
 * Ties together the source remembered in the settings, the address book that reads it and the
 * filtered list over its entries. open() and choose() start a reading, and the book's signals come
 * back as one stateChanged, on which the sheet reads its state and texts again. These are computed
 * at each call from the book and the settings, so nothing here can go stale. Only the no-matches
 * text follows the search text instead.
 */
#include "friends/ContactPickerViewModel.h"

#include "common/Settings.h"

ContactPickerViewModel::ContactPickerViewModel(QObject *parent) : QObject(parent)
{
    m_entries.setAddressBook(&m_book);
    // The three signals have the same signature, so their pointers fit in one list.
    for (auto changed : {&AddressBook::sourceChanged, &AddressBook::loadingChanged, &AddressBook::entriesChanged})
        connect(&m_book, changed, this, &ContactPickerViewModel::stateChanged);
    connect(&m_entries, &AddressBookFilterModel::searchTextChanged, this,
            &ContactPickerViewModel::noMatchesTextChanged);
}

ContactPickerViewModel::ContactPickerViewModel(Settings &settings, QObject *parent) : ContactPickerViewModel(parent)
{
    setSettings(&settings);
}

void ContactPickerViewModel::setSettings(Settings *settings)
{
    if (settings == m_settings)
        return;
    // Drops the connection to the old settings, whose changes no longer matter here.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (settings)
        connect(settings, &Settings::addressBookSourceChanged, this, [this] {
            emit sourceChanged();
            emit stateChanged();
        });
    emit sourceChanged();
    emit stateChanged();
}

QString ContactPickerViewModel::source() const
{
    return m_settings ? m_settings->addressBookSource() : QString();
}

void ContactPickerViewModel::open()
{
    // setSource() ignores a path it already has, so reading the same source again takes an
    // explicit reload().
    if (m_book.source() == source())
        m_book.reload();
    else
        m_book.setSource(source());
}

void ContactPickerViewModel::choose(const QString &path)
{
    if (path.isEmpty() || !m_settings)
        return;
    // Remembered first, so that source() is up to date when the book's signals make the sheet ask
    // for its state.
    m_settings->setAddressBookSource(path);
    m_book.setSource(path);
}

ContactPickerViewModel::EmptyState ContactPickerViewModel::emptyState() const
{
    // Must come first: a reload empties the book before reading, and a count of 0 would otherwise
    // show as "No Contacts" for a moment.
    if (m_book.isLoading())
        return EmptyState::None;
    // Comes before the error, since open() reads even an empty path and whatever that yields
    // shouldn't hide the request to choose a source.
    if (source().isEmpty())
        return EmptyState::Unchosen;
    // A source read in part still has a list; its problems go to unreadableNotice().
    if (m_book.count() > 0)
        return EmptyState::None;
    return m_book.errorMessage().isEmpty() ? EmptyState::Empty : EmptyState::Unreadable;
}

QString ContactPickerViewModel::emptyHeading() const
{
    switch (emptyState()) {
    case EmptyState::Unchosen:
        return tr("Choose Your Contacts");
    case EmptyState::Unreadable:
        return tr("Can't Read These Contacts");
    case EmptyState::Empty:
        return tr("No Contacts");
    case EmptyState::None:
        break;
    }
    return {};
}

QString ContactPickerViewModel::emptyMessage() const
{
    switch (emptyState()) {
    case EmptyState::Unchosen:
        return tr("Pick the vCard file (.vcf) your contacts were exported to, or a folder of vCard files.");
    case EmptyState::Unreadable:
        return m_book.errorMessage();
    case EmptyState::Empty:
        // Tells a source whose entries all failed from one that has none.
        if (m_book.unreadableCount() > 0)
            return tr("No contact in “%1” could be read (%2).").arg(m_book.sourceName(), m_book.unreadableText());
        return tr("“%1” holds no contacts.").arg(m_book.sourceName());
    case EmptyState::None:
        break;
    }
    return {};
}

QString ContactPickerViewModel::unreadableNotice() const
{
    // With no entries, emptyMessage() does the explaining, so the notice stays empty.
    if (m_book.isLoading() || m_book.count() == 0)
        return {};
    if (m_book.errorMessage().isEmpty())
        return m_book.unreadableText();
    return m_book.errorMessage() + u' ' + m_book.unreadableText();
}

QString ContactPickerViewModel::sourceText() const
{
    return tr("From “%1”").arg(m_book.sourceName());
}

QString ContactPickerViewModel::loadingText() const
{
    return tr("Reading “%1”…").arg(m_book.sourceName());
}

QString ContactPickerViewModel::noMatchesText() const
{
    return tr("No contacts match “%1”").arg(m_entries.searchText());
}
