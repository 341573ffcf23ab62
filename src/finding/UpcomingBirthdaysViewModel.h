#pragma once

#include "ui/ViewModel.h"
#include "store/LiveFetchModel.h"
#include "store/RecordListModel.h"

#include <QtQml/qqmlregistration.h>
#include <memory>

class Clock;
class ContactEntity;

// Every friend with a birthday, the soonest next birthday first: today's, then
// tomorrow's, and so on round the year. Friends whose birthdays fall on the same day keep
// the order of their stored birthdays (the older first). Follows the store.
class UpcomingBirthdaysViewModel : public ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RecordListModel *birthdays READ birthdays CONSTANT)

public:
    explicit UpcomingBirthdaysViewModel(QObject *parent = nullptr);
    // Ready at once, seen from `clock`'s now.
    UpcomingBirthdaysViewModel(ObjectContext &context, const Clock &clock, QObject *parent = nullptr);
    ~UpcomingBirthdaysViewModel() override;

    RecordListModel *birthdays() { return &m_birthdays; }
    QList<ContactEntity *> friends() const;

    // The date block of a row: the stored birthday's abbreviated month in the device's
    // language ("Jun") and its day of the month without a leading zero ("5").
    Q_INVOKABLE static QString monthText(const QDateTime &birthday);
    Q_INVOKABLE static QString dayText(const QDateTime &birthday);

    // Orders the list again as seen from the clock's now; done at every change of the
    // friends.
    void sort();

protected:
    void ready() override;

private:
    const Clock *m_clock;
    std::unique_ptr<LiveFetchModel> m_contacts;
    RecordListModel m_birthdays;
};
