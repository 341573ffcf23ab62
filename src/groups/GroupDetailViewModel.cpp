/*
 * Keeps a live list of a group's members and derives the page's phone numbers, addresses and row
 * texts from it whenever they are asked for. The list exists only once ready() has run, and
 * request() decides its order from the group's stored preference. Deleting and moving work on a
 * snapshot of the list, change the records, save the context and then report whether the save
 * succeeded.
 */
#include "groups/GroupDetailViewModel.h"

#include "friends/FriendText.h"
#include "platform/HandOffAddresses.h"
#include "reminders/DeleteFriend.h"
#include "store/MoveByOffsets.h"

namespace {
const QString kUnresolvedError = QStringLiteral("Unresolved error ");
const QString kNoUserInfo = QStringLiteral(", {}");
} // namespace

GroupDetailViewModel::GroupDetailViewModel(QObject *parent) : ViewModel(parent)
{
}

GroupDetailViewModel::GroupDetailViewModel(ObjectContext &context, GroupEntity *group, Settings &settings,
                                           NotificationService *reminders, QObject *parent)
    : ViewModel(context, parent), m_group(group), m_settings(&settings), m_reminders(reminders)
{
    // Everything ready() needs is set by now; called from a constructor, it runs this class's
    // version even for a subclass.
    ready();
}

GroupDetailViewModel::~GroupDetailViewModel() = default;

void GroupDetailViewModel::ready()
{
    m_members = std::make_unique<LiveFetchModel>(m_context, request());
    // Row texts change without the list changing: a member's phone or e-mail edited.
    connect(m_context, &ObjectContext::objectsDidChange, this, &GroupDetailViewModel::recipientsChanged);
    connect(m_members.get(), &RecordListModel::countChanged, this, &GroupDetailViewModel::recipientsChanged);
    emit membersChanged();
    emit recipientsChanged();
}

FetchRequest GroupDetailViewModel::request() const
{
    // Without a group the preference is not looked up and the order is by name.
    const bool custom =
        m_group && m_settings->contactSortOrderPreference(m_group->uriRepresentation()) == Settings::SortOrder::Custom;
    return FetchRequest::friendsInGroup(m_group, custom ? ContactEntity::Order : ContactEntity::Name);
}

QList<ContactEntity *> GroupDetailViewModel::memberList() const
{
    // The cast below relies on request() fetching only friends. The list must exist, so callers
    // that may run before ready() check for it first.
    QList<ContactEntity *> list;
    list.reserve(m_members->count());
    for (ManagedObject *record : m_members->records())
        list.append(static_cast<ContactEntity *>(record));
    return list;
}

bool GroupDetailViewModel::showsActionRow() const
{
    return m_members && m_members->count() >= 2;
}

QStringList GroupDetailViewModel::phoneList() const
{
    QStringList phones;
    if (!m_members)
        return phones;
    for (ContactEntity *member : memberList())
        if (!member->phone().isEmpty())
            phones.append(member->phone());
    return phones;
}

QStringList GroupDetailViewModel::emailList() const
{
    QStringList emails;
    if (!m_members)
        return emails;
    for (ContactEntity *member : memberList())
        if (!member->email().isEmpty())
            emails.append(member->email());
    return emails;
}

QUrl GroupDetailViewModel::emailGroupAddress() const
{
    return handoff::groupMailAddress(emailList());
}

QString GroupDetailViewModel::nameLine(ContactEntity *member)
{
    if (!member)
        return {};
    // Only a null name becomes "Unknown"; one that is empty but not null is passed on as it is.
    const QString name = member->name().isNull() ? tr("Unknown") : member->name();
    return nameWithNickname(name, member->nickname());
}

QVariantList GroupDetailViewModel::detailLines(ContactEntity *member)
{
    QVariantList lines;
    if (!member)
        return lines;
    for (const FamilyLine &line : familyLines(*member)) {
        lines.append(
            QVariantMap{{QStringLiteral("member"), familyMemberKey(line.member)}, {QStringLiteral("text"), line.text}});
    }
    return lines;
}

bool GroupDetailViewModel::deleteMembers(const QList<int> &rows)
{
    // Taken once before the loop, so each row keeps its meaning while friends are deleted; rows
    // outside the list are skipped.
    const QList<ContactEntity *> current = memberList();
    for (int row : rows) {
        if (row >= 0 && row < current.size())
            deleteFriend(*m_context, *current[row], m_reminders);
    }
    m_members->refresh();
    return saveContext(kUnresolvedError, kNoUserInfo);
}

bool GroupDetailViewModel::moveMembers(const QList<int> &rows, int destination)
{
    QList<ContactEntity *> ordered = memberList();
    moveByOffsets(ordered, rows, destination);
    // Only members whose position changed are written. With A, B, C, D at 0 to 3, moving C before
    // A writes C 0, A 1 and B 2, and leaves D alone.
    for (int position = 0; position < ordered.size(); ++position)
        if (ordered[position]->order() != position)
            ordered[position]->setOrder(position);
    // The result is held back because the preference and the list are updated even when the save
    // fails. The preference must be set before request() is called again, since that reads it to
    // choose the order.
    const bool saved = saveContext(kUnresolvedError, kNoUserInfo);
    if (m_group)
        m_settings->setContactSortOrderPreference(m_group->uriRepresentation(), Settings::SortOrder::Custom);
    // Shown in the new order at once, not only when the page is opened again.
    m_members->setRequest(request());
    return saved;
}
