#include "common/Settings.h"

namespace {
const QString kOnboardingShown = QStringLiteral("onboardingShown");
const QString kSortOrderPreference = QStringLiteral("sortOrderPreference");
const QString kContactSortOrderPreference = QStringLiteral("contactSortOrderPreference");
const QString kLaunchContactId = QStringLiteral("launchContactId");
const QString kDefault = QStringLiteral("default");
const QString kCustom = QStringLiteral("custom");
} // namespace

Settings::Settings(UserDefaults &defaults, QObject *parent) : QObject(parent), m_defaults(defaults)
{
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == kOnboardingShown)
            emit onboardingShownChanged();
        else if (key == kSortOrderPreference)
            emit sortOrderPreferenceChanged();
        else if (key.startsWith(kContactSortOrderPreference))
            emit contactSortOrderPreferenceChanged(key.mid(kContactSortOrderPreference.size()));
    });
}

bool Settings::onboardingShown() const
{
    return m_defaults.boolForKey(kOnboardingShown);
}

void Settings::setOnboardingShown(bool shown)
{
    if (shown != onboardingShown() || !m_defaults.contains(kOnboardingShown))
        m_defaults.setBool(kOnboardingShown, shown);
}

Settings::SortOrder Settings::sortOrderPreference() const
{
    return sortOrderFor(kSortOrderPreference);
}

void Settings::setSortOrderPreference(SortOrder order)
{
    setSortOrderFor(kSortOrderPreference, order);
}

Settings::SortOrder Settings::contactSortOrderPreference(const QString &groupUri) const
{
    return sortOrderFor(kContactSortOrderPreference + groupUri);
}

void Settings::setContactSortOrderPreference(const QString &groupUri, SortOrder order)
{
    setSortOrderFor(kContactSortOrderPreference + groupUri, order);
}

std::optional<QString> Settings::takeLaunchContactId()
{
    std::optional<QString> id = m_defaults.stringForKey(kLaunchContactId);
    if (id)
        m_defaults.remove(kLaunchContactId);
    return id;
}

// Anything but "custom" (absent included) is the default order.
Settings::SortOrder Settings::sortOrderFor(const QString &key) const
{
    return m_defaults.stringForKey(key) == kCustom ? SortOrder::Custom : SortOrder::Default;
}

void Settings::setSortOrderFor(const QString &key, SortOrder order)
{
    const QString text = order == SortOrder::Custom ? kCustom : kDefault;
    if (m_defaults.stringForKey(key) != text)
        m_defaults.setString(key, text);
}
