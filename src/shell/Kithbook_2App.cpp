/*
 * Works out the window's root content afresh at each read, from the delegate's contact identifier
 * and the walkthrough flag, so no stored result can fall out of step. A change to either emits
 * rootContentChanged, which tells QML to read again.
 */
#include "shell/Kithbook_2App.h"

#include "reminders/NotificationDelegate.h"
#include "common/Uuid.h"

Kithbook_2App::Kithbook_2App(Settings &settings, NotificationDelegate &notificationDelegate, QObject *parent)
    : QObject(parent), m_settings(settings), m_notificationDelegate(notificationDelegate)
{
    connect(&m_notificationDelegate, &NotificationDelegate::contactIdChanged, this, &Kithbook_2App::rootContentChanged);
    connect(&m_settings, &Settings::onboardingShownChanged, this, &Kithbook_2App::onboardingShownChanged);
}

Kithbook_2App::RootContent Kithbook_2App::rootContent() const
{
    // Tested first, so a tapped reminder wins while the walkthrough is still wanted; clearing the
    // identifier brings the walkthrough back.
    if (!m_notificationDelegate.contactId().isNull())
        return RootContent::FriendProfile;
    if (m_showOnboarding)
        return RootContent::Onboarding;
    return RootContent::GroupList;
}

bool Kithbook_2App::onboardingShown() const
{
    return m_settings.onboardingShown();
}

void Kithbook_2App::setShowOnboarding(bool show)
{
    if (show == m_showOnboarding)
        return;
    m_showOnboarding = show;
    emit rootContentChanged();
}

QString Kithbook_2App::tappedContactId() const
{
    return m_notificationDelegate.contactIdText();
}

void Kithbook_2App::rootAppeared()
{
    setShowOnboarding(!onboardingShown());
}

void Kithbook_2App::contentViewAppeared()
{
    const std::optional<QString> launchContactId = m_settings.takeLaunchContactId();
    // Where parseUuid() yields no value the null identifier is set, which rootContent() counts as
    // no friend.
    if (launchContactId)
        m_notificationDelegate.setContactId(parseUuid(*launchContactId).value_or(QUuid()));
}

void Kithbook_2App::dismissProfile()
{
    m_notificationDelegate.clearContactId();
}
