#include "Kithbook_2App.h"

#include "NotificationDelegate.h"
#include "UserDefaults.h"
#include "Uuid.h"

namespace {
const QString kOnboardingShown = QStringLiteral("onboardingShown");
const QString kLaunchContactId = QStringLiteral("launchContactId");
} // namespace

Kithbook_2App::Kithbook_2App(UserDefaults &defaults, NotificationDelegate &notificationDelegate, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_notificationDelegate(notificationDelegate)
{
    connect(&m_notificationDelegate, &NotificationDelegate::contactIdChanged, this, &Kithbook_2App::rootContentChanged);
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == kOnboardingShown)
            emit onboardingShownChanged();
    });
}

Kithbook_2App::RootContent Kithbook_2App::rootContent() const
{
    if (!m_notificationDelegate.contactId().isNull())
        return RootContent::FriendProfile;
    if (m_showOnboarding)
        return RootContent::Onboarding;
    return RootContent::GroupList;
}

bool Kithbook_2App::onboardingShown() const
{
    return m_defaults.boolForKey(kOnboardingShown);
}

void Kithbook_2App::setShowOnboarding(bool show)
{
    if (show == m_showOnboarding)
        return;
    m_showOnboarding = show;
    emit rootContentChanged();
}

void Kithbook_2App::rootAppeared()
{
    setShowOnboarding(!onboardingShown());
}

void Kithbook_2App::contentViewAppeared()
{
    const std::optional<QString> launchContactId = m_defaults.stringForKey(kLaunchContactId);
    if (!launchContactId)
        return;
    m_notificationDelegate.setContactId(parseUuid(*launchContactId).value_or(QUuid()));
    m_defaults.remove(kLaunchContactId);
}

void Kithbook_2App::dismissProfile()
{
    m_notificationDelegate.clearContactId();
}
