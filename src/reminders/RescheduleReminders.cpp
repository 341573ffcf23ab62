/*
 * Walks the friends of a context and schedules their reminders in short slices, each further one
 * queued on the event loop. The run is a named child of the context, which is how a later call
 * finds it to replace or stop it. `keepRemindersScheduled` starts a run when the centre reports a
 * loss and clears that mark from the run's `done`.
 */
#include "reminders/RescheduleReminders.h"

#include "store/ContactEntity.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationService.h"
#include "store/ObjectContext.h"

#include <QElapsedTimer>
#include <memory>

namespace {

// One run over every friend, owned by the context so that it ends with it, and found there
// by its name.
class RescheduleRun : public QObject
{
public:
    static constexpr QLatin1StringView kName{"rescheduleRun"};

    RescheduleRun(ObjectContext &context, NotificationService &service, std::function<void()> done,
                  std::chrono::milliseconds slice)
        : QObject(&context), m_friends(context.fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>())),
          m_service(service), m_done(std::move(done)), m_slice(slice)
    {
        setObjectName(kName);
    }

    static RescheduleRun *of(ObjectContext &context)
    {
        // The cast is unchecked, so no other direct child of the context may use this name.
        return static_cast<RescheduleRun *>(context.findChild<QObject *>(kName, Qt::FindDirectChildrenOnly));
    }

    // The `done` of the run this one replaces, called after its own.
    void takeOver(RescheduleRun &other)
    {
        if (!other.m_done)
            return;
        // Callbacks chain across replacements: if B replaces A and C replaces B, C calls its own,
        // then B's, then A's.
        m_done = [own = std::move(m_done), theirs = std::move(other.m_done)] {
            if (own)
                own();
            theirs();
        };
    }

    void runSlice()
    {
        QElapsedTimer timer;
        timer.start();
        while (m_next < m_friends.size()) {
            const ContactEntity &contact = *m_friends[m_next++];
            // A friend not saved yet is scheduled when it is.
            if (contact.hasPermanentIdentity() && !contact.isDeleted()) {
                if (contact.birthday().isValid())
                    m_service.scheduleBirthdayReminders(contact);
                m_service.scheduleContactReminder(contact);
            }
            if (timer.elapsed() >= m_slice.count())
                break;
        }

        if (m_next < m_friends.size()) {
            // Queued on `this`, so deleting the run also drops its next slice.
            QMetaObject::invokeMethod(this, &RescheduleRun::runSlice, Qt::QueuedConnection);
            return;
        }
        // Found no more: a run started from `done` is the context's only one.
        setObjectName(QString());
        if (m_done)
            m_done();
        deleteLater();
    }

private:
    const QList<ContactEntity *> m_friends;
    qsizetype m_next = 0;
    NotificationService &m_service;
    std::function<void()> m_done;
    std::chrono::milliseconds m_slice;
};

} // namespace

void rescheduleAllReminders(ObjectContext &context, NotificationService &service, std::function<void()> done,
                            std::chrono::milliseconds slice)
{
    // Looked up before the new run exists, since both carry the same name.
    std::unique_ptr<RescheduleRun> replaced(RescheduleRun::of(context));
    auto *run = new RescheduleRun(context, service, std::move(done), slice);
    if (replaced)
        run->takeOver(*replaced);
    // Gone before the first slice, which may finish and call `done` within this call.
    replaced.reset();
    run->runSlice();
}

void stopReschedulingReminders(ObjectContext &context)
{
    // With no run this deletes a null pointer, which does nothing.
    delete RescheduleRun::of(context);
}

void keepRemindersScheduled(NotificationCenter &center, ObjectContext &context, NotificationService &service)
{
    const auto rescheduleIfNeeded = [&center, &context, &service] {
        if (center.needsRescheduling())
            rescheduleAllReminders(context, service, [&center] { center.markRescheduled(); });
    };
    // A loss before the connection below sends no signal here, so the state is checked once by
    // hand.
    rescheduleIfNeeded();
    QObject::connect(&center, &NotificationCenter::needsReschedulingChanged, &context, rescheduleIfNeeded);
}
