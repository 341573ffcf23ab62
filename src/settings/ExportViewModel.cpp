#include "settings/ExportViewModel.h"

#include "common/Clock.h"
#include "platform/addressbook/FriendCards.h"
#include "platform/addressbook/VCardWriter.h"
#include "platform/calendar/BirthdayCalendar.h"
#include "store/ContactEntity.h"

#include <QFileInfo>

#include <fcntl.h>

namespace {

const SystemClock kSystemClock;

QString quotedName(const QString &path)
{
    return QStringLiteral("“%1”").arg(QFileInfo(path).fileName());
}

QList<ContactEntity *> friendsByName(ObjectContext &context)
{
    return context.fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>(ContactEntity::Name));
}

} // namespace

ExportViewModel::ExportViewModel(QObject *parent) : ViewModel(parent), m_clock(&kSystemClock), m_batches(this)
{
    m_batches.setSingleShot(true);
    connect(&m_batches, &QTimer::timeout, this, &ExportViewModel::writeBatch);
}

ExportViewModel::ExportViewModel(ObjectContext &context, const Clock &clock, QObject *parent)
    : ViewModel(context, parent), m_clock(&clock), m_batches(this)
{
    m_batches.setSingleShot(true);
    connect(&m_batches, &QTimer::timeout, this, &ExportViewModel::writeBatch);
    ready();
}

// An export still running is dropped with its file, which never takes the place chosen.
ExportViewModel::~ExportViewModel() = default;

bool ExportViewModel::canStart(const QUrl &file)
{
    if (busy() || !m_context)
        return false;
    if (!file.isLocalFile()) {
        finish(tr("Kithbook can only export to a file on this device."), true);
        return false;
    }
    return true;
}

void ExportViewModel::exportFriends(const QUrl &file)
{
    if (!canStart(file))
        return;
    m_friends.clear();
    for (ContactEntity *contact : friendsByName(*m_context))
        m_friends.append(contact);
    m_written = 0;
    if (m_friends.isEmpty()) {
        finish(tr("There are no friends to export yet."), false);
        return;
    }
    m_file = std::make_unique<QSaveFile>(file.toLocalFile());
    if (!m_file->open(QIODevice::WriteOnly)) {
        finish(tr("%1 can't be written (%2).").arg(quotedName(m_file->fileName()), m_file->errorString()), true);
        return;
    }
    m_writer = std::make_unique<VCardWriter>(*m_file);
    m_status.clear();
    m_failed = false;
    emit progressChanged();
    m_batches.start(0);
}

void ExportViewModel::writeBatch()
{
    const QDateTime now = m_clock->now();
    const int end = std::min(m_written + kBatchSize, total());
    bool written = true;
    m_context->readTogether([&] {
        for (; written && m_written < end; ++m_written) {
            // A friend deleted while the export runs is left out.
            const ContactEntity *contact = m_friends[m_written];
            written = !contact || m_writer->write(friendCards::friendCard(*contact, now));
        }
    });
    if (!written) {
        m_file->cancelWriting();
        finish(tr("%1 can't be written (%2).").arg(quotedName(m_file->fileName()), m_file->errorString()), true);
        return;
    }
    if (m_written < total()) {
        // The disk starts on what is written while the next batch is made, so that the commit
        // below waits for the last few batches rather than the whole file.
        ::sync_file_range(m_file->handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
        emit progressChanged();
        m_batches.start(0);
        return;
    }
    const QString name = quotedName(m_file->fileName());
    if (!m_writer->flush() || !m_file->commit()) {
        finish(tr("%1 can't be written (%2).").arg(name, m_file->errorString()), true);
        return;
    }
    finish(m_written == 1 ? tr("1 friend written to %1.").arg(name)
                          : tr("%1 friends written to %2.").arg(m_written).arg(name),
           false);
}

void ExportViewModel::exportBirthdays(const QUrl &file)
{
    if (!canStart(file))
        return;
    QList<BirthdayEvent> events;
    for (const ContactEntity *contact : friendsByName(*m_context)) {
        if (const auto birthday = friendCards::birthdayComponents(contact->birthday()))
            events.append({contact->id(), contact->name(), *birthday});
    }
    if (events.isEmpty()) {
        finish(tr("No friend has a birthday to export yet."), false);
        return;
    }
    QSaveFile calendar(file.toLocalFile());
    const QString name = quotedName(calendar.fileName());
    const QByteArray text = birthdayCalendar::calendar(events, m_clock->now());
    if (!calendar.open(QIODevice::WriteOnly) || calendar.write(text) != text.size() || !calendar.commit()) {
        finish(tr("%1 can't be written (%2).").arg(name, calendar.errorString()), true);
        return;
    }
    finish(events.size() == 1 ? tr("1 birthday written to %1.").arg(name)
                              : tr("%1 birthdays written to %2.").arg(events.size()).arg(name),
           false);
}

void ExportViewModel::finish(const QString &status, bool failed)
{
    m_writer.reset();
    m_file.reset();
    m_friends.clear();
    m_status = status;
    m_failed = failed;
    emit progressChanged();
    emit finished();
}
