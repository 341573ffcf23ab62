#pragma once

#include "common/Result.h"
#include "common/SqliteDatabase.h"
#include "store/FetchRequest.h"
#include "store/StoredValues.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class ContactEntity;
class GroupEntity;
class ManagedObject;
class SqliteStore;
struct EntitySchema;

// The main context: one object per stored record (loaded at start, pictures aside), plus
// the records inserted, changed and deleted since the last save. Every screen reads and
// writes records through it; `save` writes everything pending in one transaction or,
// failing that, nothing, keeping every pending change for the next try. When the failure
// will not pass by trying again, each change is saved alone and the rest reported.
class ObjectContext : public QObject
{
    Q_OBJECT

public:
    explicit ObjectContext(SqliteStore &store, QObject *parent = nullptr);
    ~ObjectContext() override;

    // Reads every record of the store (pictures are read on first access).
    Result<> loadAll();

    Q_INVOKABLE GroupEntity *insertGroup();
    Q_INVOKABLE ContactEntity *insertContact();
    // Marks a record deleted. It leaves every fetch at once and the store at the next
    // save. Deleting a group leaves its friends without a group; they are kept.
    Q_INVOKABLE void remove(ManagedObject *object);

    QList<ManagedObject *> fetch(const FetchRequest &request) const;
    // The same, typed: fetchAs<GroupEntity>(FetchRequest::all<GroupEntity>()).
    template <class T>
    QList<T *> fetchAs(const FetchRequest &request) const
    {
        QList<T *> typed;
        for (ManagedObject *object : fetch(request))
            typed.append(static_cast<T *>(object));
        return typed;
    }

    // Puts a record back as it is stored, dropping its unsaved changes: a record never
    // saved goes; a changed one takes its stored values, pictures and group again. (A
    // deletion not yet saved stays.)
    Result<> discardChanges(ManagedObject *object);

    Q_INVOKABLE bool hasChanges() const;
    Result<> save();
    // Runs `work` with everything it reads from the store (pictures, notes) read in one go,
    // as going through thousands of records wants. `work` must not save.
    void readTogether(const std::function<void()> &work);
    // Saves the pending changes and, in the same transaction, what `alsoWrite` writes (the
    // sync's record of them): both or neither. On failure every change stays pending.
    Result<> save(const std::function<Result<>(SqliteDatabase &)> &alsoWrite);
    // The same for the pending changes of `records` alone (and of the new groups their
    // friends join), as the sync saves what it changed while a form's unsaved edits of
    // other records stay pending. The sync saves InLog, its many small saves not waiting for
    // the disk on this thread, and brings them onto it with SqliteDatabase::syncLog on its own.
    Result<> save(const QSet<ManagedObject *> &records, const std::function<Result<>(SqliteDatabase &)> &alsoWrite,
                  SqliteDatabase::Durability durability = SqliteDatabase::Durability::OnDisk);
    // Reads what a save's `alsoWrite` wrote, over the store's own connection.
    Result<> readBeside(const std::function<Result<>(SqliteDatabase &)> &reader);
    // Whether `object` has changes not yet saved (new, changed or deleted).
    bool hasPendingChanges(const ManagedObject *object) const;
    // The records deleted but not yet saved, which fetches no longer return.
    const std::vector<ManagedObject *> &pendingDeletions() const { return m_deleted; }

    QString storeIdentifier() const;
    // The store file, for readers of their own (the picture provider's worker threads).
    QString storePath() const;

signals:
    // After any insert, change or deletion, once per turn of the event loop.
    void objectsDidChange();
    // After a save of the pending changes; not after a save of chosen records (the sync's).
    void didSave();
    // After every save that wrote anything, the sync's included: for readers of what the
    // sync writes beside the records.
    void didWrite();

private:
    friend class ManagedObject;
    void noteChanged(ManagedObject *object);
    Result<> write(std::vector<ManagedObject *> inserted, std::vector<ManagedObject *> updated,
                   std::vector<ManagedObject *> deleted, const std::function<Result<>(SqliteDatabase &)> &alsoWrite,
                   bool announce, SqliteDatabase::Durability durability = SqliteDatabase::Durability::OnDisk);
    Result<> saveEachAlone(const std::vector<ManagedObject *> &inserted, const std::vector<ManagedObject *> &updated,
                           const std::vector<ManagedObject *> &deleted, const Failure &failure);
    bool loadPictures(const ManagedObject &object, QByteArray &large, QByteArray &thumbnail);
    QByteArray loadPicture(const ManagedObject &object, bool large);
    std::optional<QVariant> readStoredValue(const ManagedObject &object, int attribute);
    void scheduleChangeNotice();
    std::vector<ManagedObject *> &recordsOf(const EntitySchema &schema);
    const std::vector<ManagedObject *> &recordsOf(const EntitySchema &schema) const;

    SqliteStore &m_store;
    StoredValuesPool m_storedValues; // the values of every record read from the store
    quint64 m_nextSequence = 1;
    std::vector<ManagedObject *> m_groups;   // live records in the store's own order
    std::vector<ManagedObject *> m_contacts; // likewise
    std::vector<ManagedObject *> m_inserted;
    QSet<ManagedObject *> m_updated;
    std::vector<ManagedObject *> m_deleted;
    bool m_changeNoticePending = false;
};
