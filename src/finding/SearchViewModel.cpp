/*
 * Filters a live, name-ordered fetch of friends by the search text and hands the result to a list
 * model. A change in the store runs friendsChanged, which rebuilds the candidates and then
 * matches; a new search text goes straight to match over the candidates already there. Deletion
 * works from the rows of the list being shown.
 */
#include "finding/SearchViewModel.h"

#include "finding/NameMatcher.h"
#include "reminders/DeleteFriend.h"
#include "store/ContactEntity.h"

SearchViewModel::SearchViewModel(QObject *parent) : ViewModel(parent)
{
}

SearchViewModel::SearchViewModel(ObjectContext &context, NotificationService &reminders, QObject *parent)
    : ViewModel(context, parent), m_reminders(&reminders)
{
    ready();
}

SearchViewModel::~SearchViewModel() = default;

void SearchViewModel::ready()
{
    m_contacts = std::make_unique<LiveFetchModel>(m_context, FetchRequest::all<ContactEntity>(ContactEntity::Name));
    // Connected after the fetch's own refresh, so matching sees the list as it is now.
    connect(m_context, &ObjectContext::objectsDidChange, this, &SearchViewModel::friendsChanged);
    friendsChanged();
}

void SearchViewModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    // Before ready() there is no fetch to match against; text set that early is kept and applied
    // when ready() calls friendsChanged.
    if (m_contacts)
        match();
}

QList<ContactEntity *> SearchViewModel::matchingFriends() const
{
    QList<ContactEntity *> friends;
    for (ManagedObject *record : m_matches.records())
        friends.append(static_cast<ContactEntity *>(record));
    return friends;
}

void SearchViewModel::friendsChanged()
{
    const QList<ManagedObject *> &contacts = m_contacts->records();
    m_candidates.clear();
    m_candidates.reserve(size_t(contacts.size()));
    for (ManagedObject *record : contacts)
        m_candidates.push_back({record, comparableName(*static_cast<ContactEntity *>(record))});
    // Forget the names of friends that are gone, now and then.
    if (m_names.size() > 2 * contacts.size() + 64)
        m_names.clear();
    // Clearing m_names does not disturb the candidates, which hold their own strings. With 100
    // friends the limit is 264, so the 265th entry triggers it.
    match();
}

void SearchViewModel::match()
{
    const NameMatcher matcher(m_searchText);
    if (matcher.matchesEverything()) {
        // This includes friends without a name, who cannot match once there is search text.
        m_matches.setRecords(m_contacts->records());
        return;
    }
    QList<ManagedObject *> matching;
    for (const Candidate &candidate : m_candidates)
        if (matcher.matches(candidate.comparableName))
            matching.append(candidate.record);
    m_matches.setRecords(matching);
}

// Names are brought into comparable form once, and again only when they change.
const QString &SearchViewModel::comparableName(const ContactEntity &contact)
{
    const QString name = contact.name();
    // Creates an empty entry for a friend not seen before. The returned reference lasts only until
    // m_names changes, so the caller copies the text at once.
    ComparableName &known = m_names[&contact];
    // Strings sharing their data are equal without comparing characters, which settles the usual
    // unchanged name cheaply.
    if (!known.name.isSharedWith(name) && known.name != name)
        known = {name, NameMatcher::comparable(name)};
    return known.comparable;
}

void SearchViewModel::deleteFriends(const QList<int> &rows)
{
    // A copy, so each row keeps meaning the same friend even if the list changes during the loop.
    const QList<ContactEntity *> shown = matchingFriends();
    bool deleted = false;
    for (int row : rows) {
        if (row < 0 || row >= shown.size() || shown[row]->isDeleted())
            continue;
        deleteFriend(*m_context, *shown[row], m_reminders);
        deleted = true;
    }
    if (deleted)
        saveContext(QStringLiteral("Error saving context: "));
}
