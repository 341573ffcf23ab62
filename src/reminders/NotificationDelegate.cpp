/*
 * Turns a tap on a notification into the contact identifier it carries, announces a change of it,
 * then reports completion.
 */
#include "reminders/NotificationDelegate.h"

#include "common/Uuid.h"

void NotificationDelegate::setContactId(const QUuid &contactId)
{
    if (contactId == m_contactId)
        return;
    m_contactId = contactId;
    emit contactIdChanged();
}

QString NotificationDelegate::contactIdText() const
{
    return uuidTextOrEmpty(m_contactId);
}

void NotificationDelegate::didReceiveResponse(const QVariantMap &userInfo, const std::function<void()> &completion)
{
    const QVariant value = userInfo.value(QStringLiteral("contactId"));
    // A missing entry is an invalid QVariant, which is no QString, so the current identifier
    // stays.
    if (value.metaType().id() == QMetaType::QString)
        setContactId(parseUuid(value.toString()).value_or(QUuid()));
    // Calling an empty std::function would throw.
    if (completion)
        completion();
}

void NotificationDelegate::didReceiveNotificationResponse(const NotificationResponse &response,
                                                          const std::function<void()> &completion)
{
    didReceiveResponse(response.request.content.userInfo, completion);
}
