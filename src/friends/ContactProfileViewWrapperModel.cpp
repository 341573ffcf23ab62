/*
 * Turns the identifier text into a friend by one store lookup and publishes the outcome through a
 * single signal, with m_looked telling a search that found nothing from one not made yet.
 */
#include "friends/ContactProfileViewWrapperModel.h"

#include "common/Uuid.h"

ContactProfileViewWrapperModel::ContactProfileViewWrapperModel(QObject *parent) : ViewModel(parent)
{
}

ContactProfileViewWrapperModel::ContactProfileViewWrapperModel(ObjectContext &context, const QString &contactId,
                                                               QObject *parent)
    : ViewModel(context, parent), m_contactId(contactId)
{
    ready();
}

void ContactProfileViewWrapperModel::setContactId(const QString &contactId)
{
    if (contactId == m_contactId)
        return;
    m_contactId = contactId;
    // Before the first lookup only the text is kept; ready() searches with it.
    if (m_context && m_looked)
        loadContact();
    else
        emit contactChanged();
}

void ContactProfileViewWrapperModel::loadContact()
{
    const std::optional<QUuid> id = parseUuid(m_contactId);
    ContactEntity *found = nullptr;
    // Text that is no UUID skips the fetch and ends as missing.
    if (id) {
        const QList<ContactEntity *> matches =
            m_context->fetchAs<ContactEntity>(FetchRequest::withId<ContactEntity>(*id));
        if (!matches.isEmpty())
            found = matches.constFirst();
    }
    m_looked = true;
    m_contact = found;
    emit contactChanged();
}
