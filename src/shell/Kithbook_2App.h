#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "common/Settings.h"

class NotificationDelegate;

// The application entry: holds the long-lived objects' links and decides what fills the
// window. In order of precedence: the profile of a friend whose reminder was tapped, the
// first-launch walkthrough, the group list.
class Kithbook_2App : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The program's one Kithbook_2App is handed to QML")
    Q_PROPERTY(RootContent rootContent READ rootContent NOTIFY rootContentChanged)
    Q_PROPERTY(bool onboardingShown READ onboardingShown NOTIFY onboardingShownChanged)
    Q_PROPERTY(bool showOnboarding READ showOnboarding WRITE setShowOnboarding NOTIFY rootContentChanged)
    // The identifier of the friend whose reminder was tapped, as text; empty when none.
    Q_PROPERTY(QString tappedContactId READ tappedContactId NOTIFY rootContentChanged)

public:
    enum class RootContent { GroupList, Onboarding, FriendProfile };
    Q_ENUM(RootContent)

    Kithbook_2App(Settings &settings, NotificationDelegate &notificationDelegate, QObject *parent = nullptr);

    RootContent rootContent() const;
    bool onboardingShown() const;
    bool showOnboarding() const { return m_showOnboarding; }
    void setShowOnboarding(bool show);
    QString tappedContactId() const;

    // The root container came on screen: the walkthrough is wanted exactly when it has
    // not been completed. Decided here once, not at later appearances of other screens.
    Q_INVOKABLE void rootAppeared();
    // The group list's container came on screen: a friend identifier left under
    // "launchContactId" is taken (and removed) and shown like a tapped reminder.
    Q_INVOKABLE void contentViewAppeared();
    // The profile opened for a tapped reminder was dismissed.
    Q_INVOKABLE void dismissProfile();

signals:
    void rootContentChanged();
    void onboardingShownChanged();

private:
    Settings &m_settings;
    NotificationDelegate &m_notificationDelegate;
    bool m_showOnboarding = false;
};
