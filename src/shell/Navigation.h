#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ContactEntity;
class GroupEntity;
class QQmlComponent;

// Where any screen asks to go somewhere, without knowing what shows it: the content view
// owns the page stack and answers the page requests; the sheet host answers the sheet
// requests. One per QML engine.
class Navigation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // A full-screen cover (the picture picker) is over the shown sheet. The sheet is not modal
    // meanwhile: Qt's overlay hands a modal popup the wheel and taps over any popup opened
    // after it, so the cover would get none.
    Q_PROPERTY(bool sheetCovered READ sheetCovered WRITE setSheetCovered NOTIFY sheetCoveredChanged)

public:
    using QObject::QObject;

    // Pages pushed onto the navigation stack.
    Q_INVOKABLE void openGroup(GroupEntity *group) { emit groupRequested(group); }
    Q_INVOKABLE void openFriend(ContactEntity *contact) { emit friendRequested(contact, false); }
    // A friend chosen in a sheet's list (search, birthdays): the sheet steps aside as it is,
    // and leaving the profile brings it back (returnToSheet) rather than the groups.
    Q_INVOKABLE void openFriendFromSheet(ContactEntity *contact) { emit friendRequested(contact, true); }
    Q_INVOKABLE void returnToSheet() { emit sheetReturnRequested(); }
    // The friend editor: a new friend in `group`, or `contact` as stored.
    Q_INVOKABLE void addFriend(GroupEntity *group) { emit addFriendRequested(group); }
    Q_INVOKABLE void editFriend(ContactEntity *contact) { emit editFriendRequested(contact); }
    // The settings page (notifications, maps, backups).
    Q_INVOKABLE void showSettings() { emit settingsRequested(); }
    // Sheets over the side menu and the group list.
    Q_INVOKABLE void showSearch() { emit searchRequested(); }
    Q_INVOKABLE void showUpcomingBirthdays() { emit upcomingBirthdaysRequested(); }
    // Any screen's sheet: `content` made with `properties`; it closes itself by calling
    // `dismissSheet()` (or by a `dismissed()` signal of its own).
    Q_INVOKABLE void presentSheet(QQmlComponent *content, const QVariantMap &properties = {})
    {
        emit sheetRequested(content, properties);
    }
    Q_INVOKABLE void dismissSheet() { emit sheetDismissed(); }

    bool sheetCovered() const { return m_sheetCovered; }
    void setSheetCovered(bool covered)
    {
        if (covered != m_sheetCovered) {
            m_sheetCovered = covered;
            emit sheetCoveredChanged();
        }
    }

signals:
    void groupRequested(GroupEntity *group);
    void friendRequested(ContactEntity *contact, bool fromSheet);
    void addFriendRequested(GroupEntity *group);
    void editFriendRequested(ContactEntity *contact);
    void settingsRequested();
    void searchRequested();
    void upcomingBirthdaysRequested();
    void sheetRequested(QQmlComponent *content, const QVariantMap &properties);
    void sheetDismissed();
    void sheetReturnRequested();
    void sheetCoveredChanged();

private:
    bool m_sheetCovered = false;
};
