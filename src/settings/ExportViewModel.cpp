/*
 * Writes friends to a vCard file in a relay between the event loop and a worker thread, and
 * birthdays to an iCalendar file in one go on the calling thread. exportFriends opens the file and
 * starts the timer; readBatch turns friends into cards, handOver passes them to the worker, and
 * batchWritten counts them and hands over what was read meanwhile. While this runs, m_written <=
 * m_handedOver <= m_read <= total() holds. Both exports end in finish, which drops the writer, and
 * busy() is nothing but the writer's presence.
 */
#include "settings/ExportViewModel.h"

#include "common/Clock.h"
#include "platform/addressbook/FriendCards.h"
#include "platform/addressbook/VCardWriter.h"
#include "platform/calendar/BirthdayCalendar.h"
#include "store/ContactEntity.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>

namespace {

// Lives as long as the program, because the view model keeps only a pointer to its clock. A clock
// passed to the other constructor must likewise outlive the view model.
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
    connectSteps();
}

ExportViewModel::ExportViewModel(ObjectContext &context, const Clock &clock, QObject *parent)
    : ViewModel(context, parent), m_clock(&clock), m_batches(this)
{
    connectSteps();
    ready();
}

// An export still running is dropped with its file, which never takes the place chosen.
ExportViewModel::~ExportViewModel()
{
    // The worker reaches m_writer and m_file through plain pointers, so both must stay until its
    // job has ended. At most one batch is waited for.
    m_job.waitForFinished();
}

void ExportViewModel::connectSteps()
{
    m_batches.setSingleShot(true);
    connect(&m_batches, &QTimer::timeout, this, &ExportViewModel::readBatch);
    connect(&m_job, &QFutureWatcher<bool>::finished, this, &ExportViewModel::batchWritten);
}

bool ExportViewModel::canStart(const QUrl &file)
{
    // Refused silently: calling finish() here would destroy the file and the writer that the
    // running job uses.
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
    m_read = 0;
    m_written = 0;
    m_handedOver = 0;
    // Checked before the file is opened, so that an empty store leaves a file already there as it
    // is.
    if (m_friends.isEmpty()) {
        finish(tr("There are no friends to export yet."), false);
        return;
    }
    m_file = std::make_unique<QSaveFile>(file.toLocalFile());
    if (!m_file->open(QIODevice::WriteOnly)) {
        finish(tr("%1 can't be written (%2).").arg(quotedName(m_file->fileName()), m_file->errorString()), true);
        return;
    }
    // From here on busy() is true. A failed open above never gets this far, so it needs no
    // undoing.
    m_writer = std::make_unique<VCardWriter>(*m_file);
    m_status.clear();
    m_failed = false;
    emit progressChanged();
    m_batches.start(0);
}

void ExportViewModel::readBatch()
{
    const QDateTime now = m_clock->now();
    // With 120 friends the batches end at 50, 100 and 120.
    const int end = std::min(m_read + kBatchSize, total());
    m_context->readTogether([&] {
        for (; m_read < end; ++m_read) {
            // A friend deleted while the export runs is left out.
            if (const ContactEntity *contact = m_friends[m_read])
                m_cards.append(friendCards::friendCard(*contact, now));
        }
    });
    // With the worker still busy the cards wait in m_cards, and batchWritten hands them over. No
    // second batch can pile up, since only handOver starts the timer again.
    if (!m_workerBusy)
        handOver();
}

void ExportViewModel::handOver()
{
    const bool last = m_read == total();
    m_workerBusy = true;
    m_handedOver = m_read;
    // The cards are moved into the job here on the calling thread, so the worker shares no list
    // with the next readBatch.
    m_job.setFuture(QtConcurrent::run([writer = m_writer.get(), file = m_file.get(), cards = std::move(m_cards), last] {
        for (const FriendCard &card : cards)
            if (!writer->write(card))
                return false;
        if (last)
            return writer->flush() && file->commit();
        // The disk starts on what is written while the next batch is read, so that the commit
        // waits for the last few batches rather than the whole file.
        ::sync_file_range(file->handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
        return true;
    }));
    m_cards.clear();
    if (!last)
        m_batches.start(0);
}

void ExportViewModel::batchWritten()
{
    m_workerBusy = false;
    const QString name = quotedName(m_file->fileName());
    if (!m_job.result()) {
        // The timer may already be set for the next batch, and readBatch would then hand cards to
        // a writer that finish() has destroyed.
        m_batches.stop();
        m_file->cancelWriting();
        finish(tr("%1 can't be written (%2).").arg(name, m_file->errorString()), true);
        return;
    }
    // Not m_read, which may be a batch ahead: with 100 friends read and 50 handed over, 50 are
    // written now.
    m_written = m_handedOver;
    if (m_written == total()) {
        finish(m_written == 1 ? tr("1 friend written to %1.").arg(name)
                              : tr("%1 friends written to %2.").arg(m_written).arg(name),
               false);
        return;
    }
    emit progressChanged();
    // The next batch was read while this one was written.
    if (m_read > m_handedOver)
        handOver();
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
    // The commit is reached only when every byte was taken. Otherwise the QSaveFile goes out of
    // scope uncommitted and the old file stays.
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
    // The writer was made on the file, so it goes first. A file not committed by now is discarded.
    m_writer.reset();
    m_file.reset();
    m_friends.clear();
    m_cards.clear();
    m_status = status;
    m_failed = failed;
    emit progressChanged();
    emit finished();
}
