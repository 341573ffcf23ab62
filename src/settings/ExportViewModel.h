#pragma once

#include "ui/ViewModel.h"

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
// iCalendar file. Friends are written a batch per turn of the event loop, so that the page
// stays responsive and shows how far the export has come; the file is replaced only once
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
    // Friends written per turn of the event loop.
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
    void writeBatch();
    void finish(const QString &status, bool failed);
    // False (with the reason shown) while an export runs or without a local file.
    bool canStart(const QUrl &file);

    const Clock *m_clock = nullptr;
    QList<QPointer<ContactEntity>> m_friends;
    int m_written = 0;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<VCardWriter> m_writer;
    QTimer m_batches;
    QString m_status;
    bool m_failed = false;
};
