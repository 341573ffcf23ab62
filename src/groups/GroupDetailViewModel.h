#pragma once

#include "common/Settings.h"
#include "ui/ViewModel.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/LiveFetchModel.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "reminders/NotificationService.h"

// A group's page: its members, live, by name until the user arranges them by hand and by
// their own order from then on (the choice is kept per group); deleting and moving
// members; and the whole group's phone numbers and e-mail address for the action row.
class GroupDetailViewModel : public ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GroupEntity *group MEMBER m_group REQUIRED)
    Q_PROPERTY(Settings *settings MEMBER m_settings REQUIRED)
    Q_PROPERTY(NotificationService *reminders MEMBER m_reminders)
    Q_PROPERTY(LiveFetchModel *members READ members NOTIFY membersChanged)
    Q_PROPERTY(bool showsActionRow READ showsActionRow NOTIFY recipientsChanged)
    Q_PROPERTY(QStringList phoneList READ phoneList NOTIFY recipientsChanged)
    Q_PROPERTY(QStringList emailList READ emailList NOTIFY recipientsChanged)
    Q_PROPERTY(bool showsEmailGroup READ showsEmailGroup NOTIFY recipientsChanged)

public:
    explicit GroupDetailViewModel(QObject *parent = nullptr);
    GroupDetailViewModel(ObjectContext &context, GroupEntity *group, Settings &settings, NotificationService *reminders,
                         QObject *parent = nullptr);
    ~GroupDetailViewModel() override;

    LiveFetchModel *members() const { return m_members.get(); }
    QList<ContactEntity *> memberList() const;

    // The action row shows from two members on.
    bool showsActionRow() const;
    // Members' phone texts and e-mail addresses in list order, empty ones skipped.
    QStringList phoneList() const;
    QStringList emailList() const;
    // "mailto:" with the addresses joined by ","; empty when that is no valid address.
    QUrl emailGroupAddress() const;
    bool showsEmailGroup() const { return !emailGroupAddress().isEmpty(); }

    // The row's texts: the name ("Unknown" without one) with the nickname in quotes, and
    // the family lines, each {member, text} (see `familyMemberKey`).
    Q_INVOKABLE static QString nameLine(ContactEntity *member);
    Q_INVOKABLE static QVariantList detailLines(ContactEntity *member);

    // Deletes the members at `rows` (positions before the delete) from the store, their
    // reminders withdrawn, with one save. False when it failed (`saveError`; the deletions
    // stay pending).
    Q_INVOKABLE bool deleteMembers(const QList<int> &rows);
    // The members at `rows` go before the one at `destination`; every member's `order`
    // becomes its new position, and the group is shown in that order from now on.
    Q_INVOKABLE bool moveMembers(const QList<int> &rows, int destination);

signals:
    void membersChanged();
    void recipientsChanged();

protected:
    void ready() override;

private:
    FetchRequest request() const;

    QPointer<GroupEntity> m_group;
    Settings *m_settings = nullptr;
    NotificationService *m_reminders = nullptr;
    std::unique_ptr<LiveFetchModel> m_members;
};
