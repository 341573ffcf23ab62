#pragma once

#include "common/UserDefaults.h"

#include <QObject>
#include <optional>

// The program's settings by name and type, over the user defaults, with the stored key
// names and values in this one place. QML binds to the properties; C++ takes a Settings&.
class Settings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool onboardingShown READ onboardingShown WRITE setOnboardingShown NOTIFY onboardingShownChanged)
    Q_PROPERTY(SortOrder sortOrderPreference READ sortOrderPreference WRITE setSortOrderPreference NOTIFY
                   sortOrderPreferenceChanged)

public:
    // How a list is ordered: by name, or in the order the user arranged by hand. Stored as
    // the text "default" or "custom".
    enum class SortOrder { Default, Custom };
    Q_ENUM(SortOrder)

    explicit Settings(UserDefaults &defaults, QObject *parent = nullptr);

    // The first-launch walkthrough was completed.
    bool onboardingShown() const;
    void setOnboardingShown(bool shown);

    // The order of the groups on the home screen.
    SortOrder sortOrderPreference() const;
    void setSortOrderPreference(SortOrder order);

    // The order of one group's members; `groupUri` is the group's store identity.
    SortOrder contactSortOrderPreference(const QString &groupUri) const;
    void setContactSortOrderPreference(const QString &groupUri, SortOrder order);

    // A friend identifier left to be shown at start; reading it removes it.
    std::optional<QString> takeLaunchContactId();

    UserDefaults &defaults() { return m_defaults; }

signals:
    void onboardingShownChanged();
    void sortOrderPreferenceChanged();
    void contactSortOrderPreferenceChanged(const QString &groupUri);

private:
    SortOrder sortOrderFor(const QString &key) const;
    void setSortOrderFor(const QString &key, SortOrder order);

    UserDefaults &m_defaults;
};
