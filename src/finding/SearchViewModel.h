#pragma once

#include "ui/ViewModel.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationService.h"
#include "store/LiveFetchModel.h"
#include "store/RecordListModel.h"

#include <QHash>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <vector>

class ContactEntity;

// Friend search: every friend whose name contains the search text (see NameMatcher), in
// name order, following the store as friends are added, renamed or deleted anywhere.
// Friends deleted here have their pending reminders withdrawn.
class SearchViewModel : public ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    // Where the reminders of deleted friends are withdrawn; none withdraws nothing.
    Q_PROPERTY(NotificationService *reminders MEMBER m_reminders)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(RecordListModel *matches READ matches CONSTANT)

public:
    explicit SearchViewModel(QObject *parent = nullptr);
    // Ready at once.
    SearchViewModel(ObjectContext &context, NotificationService &reminders, QObject *parent = nullptr);
    ~SearchViewModel() override;

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    RecordListModel *matches() { return &m_matches; }
    QList<ContactEntity *> matchingFriends() const;

    // Deletes the friends shown at `rows` (positions in the list as it is now), withdraws
    // their reminders and saves once. A failed save is logged and told in `saveError`.
    Q_INVOKABLE void deleteFriends(const QList<int> &rows);

signals:
    void searchTextChanged();

protected:
    void ready() override;

private:
    // A friend's name as last seen, and the same in the form matching compares.
    struct ComparableName
    {
        QString name;
        QString comparable;
    };
    // A friend of the fetch, in its order, with the name as matching compares it.
    struct Candidate
    {
        ManagedObject *record;
        QString comparableName;
    };

    // The friends changed: their names are read again (and brought into comparable form
    // where they changed), then matched.
    void friendsChanged();
    void match();
    const QString &comparableName(const ContactEntity &contact);

    NotificationService *m_reminders = nullptr;
    QString m_searchText = QStringLiteral("");
    std::unique_ptr<LiveFetchModel> m_contacts;
    RecordListModel m_matches;
    QHash<const ContactEntity *, ComparableName> m_names;
    // Typing matches over these alone, without reading any record.
    std::vector<Candidate> m_candidates;
};
