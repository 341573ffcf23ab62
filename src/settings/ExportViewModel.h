#pragma once

#include "platform/addressbook/FriendCard.h"
#include "ui/ViewModel.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <memory>

class Clock;
class ContactEntity;
class VCardWriter;

// The settings page's exports: every friend to one vCard file, and every birthday to one
// iCalendar file. Friends are read from the store a batch per turn of the event loop and
// written by a worker thread, one batch at a time, while the next batch is read: the page
// stays responsive and shows how far the export has come. The file is replaced only once
// it is written whole, so a failed export leaves the file that was there before.
class ExportViewModel : public ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY progressChanged)
    Q_PROPERTY(int written READ written NOTIFY progressChanged)
    Q_PROPERTY(int total READ total NOTIFY progressChanged)
    // What the last export came to, in words: the count written, or why nothing was.
    Q_PROPERTY(QString statusText READ statusText NOTIFY progressChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY progressChanged)

public:
    // Friends read per turn of the event loop, and handed to the writer together.
    static constexpr int kBatchSize = 50;

    explicit ExportViewModel(QObject *parent = nullptr);
    ExportViewModel(ObjectContext &context, const Clock &clock, QObject *parent = nullptr);
    ~ExportViewModel() override;

    bool busy() const { return m_writer != nullptr; }
    int written() const { return m_written; }
    int total() const { return int(m_friends.size()); }
    QString statusText() const { return m_status; }
    bool failed() const { return m_failed; }

    Q_INVOKABLE void exportFriends(const QUrl &file);
    Q_INVOKABLE void exportBirthdays(const QUrl &file);

signals:
    void progressChanged();
    // An export has ended, written or not.
    void finished();

private:
    void connectSteps();
    void readBatch();
    // Hands the batch read to the worker; the last batch's job also commits the file.
    void handOver();
    void batchWritten();
    void finish(const QString &status, bool failed);
    // False (with the reason shown) while an export runs or without a local file.
    bool canStart(const QUrl &file);

    const Clock *m_clock = nullptr;
    QList<QPointer<ContactEntity>> m_friends;
    int m_read = 0;            // friends read from the store
    int m_handedOver = 0;      // friends handed to the worker
    int m_written = 0;         // friends the worker has written
    QList<FriendCard> m_cards; // read, waiting for the worker
    bool m_workerBusy = false;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<VCardWriter> m_writer;
    QFutureWatcher<bool> m_job; // the worker's batch: whether it was written
    QTimer m_batches;
    QString m_status;
    bool m_failed = false;
};
