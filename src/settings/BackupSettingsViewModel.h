#pragma once

#include "store/BackupService.h"
#include "store/StoreBackups.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <optional>
#include <QtQml/qqmlregistration.h>

// What the settings page says about the backups: one row per backup, newest first, the
// button that makes one now, the note under them, and the question asked before a backup is
// restored at the next start.
class BackupSettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BackupService *service READ service WRITE setService NOTIFY serviceChanged)
    // Newest first: {path, title, accessibleName, sizeText}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool canBackUp READ canBackUp NOTIFY busyChanged)
    Q_PROPERTY(QString backUpText READ backUpText NOTIFY busyChanged)
    // Under the list: the last backup's failure, else what happens next.
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
    Q_PROPERTY(bool noteIsError READ noteIsError NOTIFY noteChanged)
    // The backup being asked about (askToRestore): the question, and the explanation or
    // why it could not be arranged.
    Q_PROPERTY(QString restoreQuestion READ restoreQuestion NOTIFY restoreChanged)
    Q_PROPERTY(QString restoreText READ restoreText NOTIFY restoreChanged)
    Q_PROPERTY(bool restoreFailed READ restoreFailed NOTIFY restoreChanged)

public:
    explicit BackupSettingsViewModel(QObject *parent = nullptr);
    explicit BackupSettingsViewModel(BackupService &service, QObject *parent = nullptr);

    BackupService *service() const { return m_service; }
    void setService(BackupService *service);

    const QVariantList &rows() const { return m_rows; }
    bool canBackUp() const;
    QString backUpText() const;
    QString note() const;
    bool noteIsError() const;
    QString restoreQuestion() const;
    QString restoreText() const;
    bool restoreFailed() const { return !m_restoreProblem.isEmpty(); }

    Q_INVOKABLE void backUpNow();
    // Asks about the backup at `path` (one of `rows`).
    Q_INVOKABLE void askToRestore(const QString &path);
    // Arranges the restore asked about; false, with the reason in `restoreText`, when it can't.
    Q_INVOKABLE bool restore();

    // "Thursday 5 March 2026", in the user's language.
    static QString dayText(const QDateTime &made);
    // "820 KB", "3.4 MB"; never "0 KB" for a file that is there.
    static QString sizeText(qint64 bytes);

signals:
    void serviceChanged();
    void rowsChanged();
    void busyChanged();
    void noteChanged();
    void restoreChanged();

private:
    // Lists the backups folder once per change, not once per binding that reads the rows.
    void refreshRows();

    QPointer<BackupService> m_service;
    std::optional<StoreBackups::Backup> m_asked;
    QVariantList m_rows;
    QString m_restoreProblem;
};
