#include "reminders/RescheduleReminders.h"

#include "store/ContactEntity.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationService.h"
#include "store/ObjectContext.h"

#include <QElapsedTimer>
#include <QPointer>
#include <memory>

namespace {

// One run over every friend, owned by the context so that it ends with it.
class RescheduleRun : public QObject
{
public:
    RescheduleRun(ObjectContext &context, const NotificationService &service, std::function<void()> done,
                  std::chrono::milliseconds slice)
        : QObject(&context), m_friends(context.fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>())),
          m_service(service), m_done(std::move(done)), m_slice(slice)
    {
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
            QMetaObject::invokeMethod(this, &RescheduleRun::runSlice, Qt::QueuedConnection);
            return;
        }
        if (m_done)
            m_done();
        deleteLater();
    }

private:
    const QList<ContactEntity *> m_friends;
    qsizetype m_next = 0;
    NotificationService m_service;
    std::function<void()> m_done;
    std::chrono::milliseconds m_slice;
};

} // namespace

QObject *rescheduleAllReminders(ObjectContext &context, const NotificationService &service, std::function<void()> done,
                                std::chrono::milliseconds slice)
{
    auto *run = new RescheduleRun(context, service, std::move(done), slice);
    run->runSlice();
    return run;
}

void keepRemindersScheduled(NotificationCenter &center, ObjectContext &context, NotificationService &service)
{
    auto running = std::make_shared<QPointer<QObject>>();
    const auto rescheduleIfNeeded = [&center, &context, &service, running] {
        if (!center.needsRescheduling())
            return;
        delete running->data();
        *running = rescheduleAllReminders(context, service, [&center] { center.markRescheduled(); });
    };
    rescheduleIfNeeded();
    QObject::connect(&center, &NotificationCenter::needsReschedulingChanged, &context, rescheduleIfNeeded);
}
