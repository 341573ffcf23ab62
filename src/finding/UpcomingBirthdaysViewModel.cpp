/*
 * Lists the friends who have a stored birthday by how soon it next comes round. Every change in
 * the store runs sort(), which gathers the birthdays, turns them into local dates, counts the days
 * ahead and gives the ordered records to the list model. The clock is read only in sort(), so a
 * new day shows once it runs again.
 */
#include "finding/UpcomingBirthdaysViewModel.h"

#include "common/Clock.h"
#include "finding/NextBirthday.h"
#include "store/ContactEntity.h"

#include <QLocale>
#include <algorithm>
#include <vector>

namespace {
// Static, so the pointer kept by the default constructor stays valid; a clock passed in must
// likewise outlive the view model.
const SystemClock kSystemClock;
} // namespace

UpcomingBirthdaysViewModel::UpcomingBirthdaysViewModel(QObject *parent) : ViewModel(parent), m_clock(&kSystemClock)
{
}

UpcomingBirthdaysViewModel::UpcomingBirthdaysViewModel(ObjectContext &context, const Clock &clock, QObject *parent)
    : ViewModel(context, parent), m_clock(&clock)
{
    ready();
}

UpcomingBirthdaysViewModel::~UpcomingBirthdaysViewModel() = default;

void UpcomingBirthdaysViewModel::ready()
{
    // In the store's order: sorting by the next birthday and then by the stored one gives
    // the order of a fetch by birthday, without a second sort.
    m_contacts = std::make_unique<LiveFetchModel>(m_context, FetchRequest::all<ContactEntity>());
    // Connected after the fetch's own refresh, so sorting sees the list as it is now.
    connect(m_context, &ObjectContext::objectsDidChange, this, &UpcomingBirthdaysViewModel::sort);
    // The signal reports only later changes, so the list is first filled here.
    sort();
}

QList<ContactEntity *> UpcomingBirthdaysViewModel::friends() const
{
    QList<ContactEntity *> friends;
    // The cast holds because m_birthdays is filled only from a fetch of ContactEntity.
    for (ManagedObject *record : m_birthdays.records())
        friends.append(static_cast<ContactEntity *>(record));
    return friends;
}

QString UpcomingBirthdaysViewModel::monthText(const QDateTime &birthday)
{
    return QLocale().toString(birthday.date(), QStringLiteral("MMM"));
}

QString UpcomingBirthdaysViewModel::dayText(const QDateTime &birthday)
{
    return QLocale().toString(birthday.date(), QStringLiteral("d"));
}

void UpcomingBirthdaysViewModel::sort()
{
    struct Upcoming
    {
        int daysAhead;
        qint64 birthday;
        ManagedObject *record;
    };
    std::vector<Upcoming> upcoming;
    upcoming.reserve(size_t(m_contacts->count()));
    for (ManagedObject *record : m_contacts->records()) {
        const QVariant &stored = record->value(ContactEntity::Birthday);
        if (!stored.isNull())
            upcoming.push_back({0, stored.toLongLong(), record});
    }
    // The oldest and newest birthdays bound the range LocalDates prepares. With no birthdays both
    // iterators are end(), so they are dereferenced only inside the check below.
    const auto [earliest, latest] = std::minmax_element(
        upcoming.begin(), upcoming.end(), [](const Upcoming &a, const Upcoming &b) { return a.birthday < b.birthday; });
    if (!upcoming.empty()) {
        const LocalDates dates(earliest->birthday, latest->birthday);
        // Read once for the whole list, so that a pass running over midnight does not count from
        // two different days.
        const QDateTime now = m_clock->now();
        for (Upcoming &entry : upcoming)
            entry.daysAhead = NextBirthday::of(dates.dateOf(entry.birthday), now).daysAhead;
    }
    // Stable: friends with the same stored birthday keep the store's order.
    std::stable_sort(upcoming.begin(), upcoming.end(), [](const Upcoming &a, const Upcoming &b) {
        // Seen on 10 June, birthdays of 12 June 1980 and 12 June 1990 are both 2 days ahead; the
        // 1980 one is the smaller number and goes first.
        return a.daysAhead != b.daysAhead ? a.daysAhead < b.daysAhead : a.birthday < b.birthday;
    });
    QList<ManagedObject *> sorted;
    sorted.reserve(qsizetype(upcoming.size()));
    for (const Upcoming &entry : upcoming)
        sorted.append(entry.record);
    m_birthdays.setRecords(sorted);
}
