#include "finding/UpcomingBirthdaysViewModel.h"

#include "common/Clock.h"
#include "finding/NextBirthday.h"
#include "store/ContactEntity.h"

#include <QLocale>
#include <algorithm>
#include <vector>

namespace {
const SystemClock kSystemClock;
} // namespace

UpcomingBirthdaysViewModel::UpcomingBirthdaysViewModel(QObject *parent) : ViewModel(parent), m_clock(&kSystemClock) {}

UpcomingBirthdaysViewModel::UpcomingBirthdaysViewModel(ObjectContext &context, const Clock &clock, QObject *parent)
    : ViewModel(context, parent), m_clock(&clock)
{
    ready();
}

UpcomingBirthdaysViewModel::~UpcomingBirthdaysViewModel() = default;

void UpcomingBirthdaysViewModel::ready()
{
    m_contacts = std::make_unique<LiveFetchModel>(m_context, FetchRequest::all<ContactEntity>(ContactEntity::Birthday));
    // Connected after the fetch's own refresh, so sorting sees the list as it is now.
    connect(m_context, &ObjectContext::objectsDidChange, this, &UpcomingBirthdaysViewModel::sort);
    sort();
}

QList<ContactEntity *> UpcomingBirthdaysViewModel::friends() const
{
    QList<ContactEntity *> friends;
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
        ManagedObject *record;
    };
    const QDateTime now = m_clock->now();
    std::vector<Upcoming> upcoming;
    upcoming.reserve(size_t(m_contacts->count()));
    for (ManagedObject *record : m_contacts->records()) {
        const QDateTime birthday = static_cast<ContactEntity *>(record)->birthday();
        if (birthday.isValid())
            upcoming.push_back({NextBirthday::of(birthday.date(), now).daysAhead, record});
    }
    // Stable: friends with the same next birthday keep the fetch's order.
    std::stable_sort(upcoming.begin(), upcoming.end(),
                     [](const Upcoming &a, const Upcoming &b) { return a.daysAhead < b.daysAhead; });
    QList<ManagedObject *> sorted;
    sorted.reserve(qsizetype(upcoming.size()));
    for (const Upcoming &entry : upcoming)
        sorted.append(entry.record);
    m_birthdays.setRecords(sorted);
}
