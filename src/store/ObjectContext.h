#pragma once

#include "FetchRequest.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <vector>

class ContactEntity;
class GroupEntity;
class ManagedObject;
class SqliteStore;
struct EntitySchema;

struct FetchResult
{
    QList<ManagedObject *> objects;
    QString error; // empty on success

    bool ok() const { return error.isEmpty(); }
    template <class T> QList<T *> as() const
    {
        QList<T *> typed;
        typed.reserve(objects.size());
        for (ManagedObject *object : objects)
            typed.append(static_cast<T *>(object));
        return typed;
    }
};

struct SaveResult
{
    QString error; // empty on success

    bool ok() const { return error.isEmpty(); }
};

// The main context: one object per stored record (loaded at start, pictures aside), plus
// the records inserted, changed and deleted since the last save. Every screen reads and
// writes records through it; `save` writes everything pending in one transaction or,
// failing that, nothing, keeping every pending change for the next try.
class ObjectContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The context belongs to the store")

public:
    explicit ObjectContext(SqliteStore &store, QObject *parent = nullptr);
    ~ObjectContext() override;

    // Reads every record of the store (pictures are read on first access).
    QString loadAll();

    Q_INVOKABLE GroupEntity *insertGroup();
    Q_INVOKABLE ContactEntity *insertContact();
    // Marks a record deleted. It leaves every fetch at once and the store at the next
    // save. Deleting a group leaves its friends without a group; they are kept.
    Q_INVOKABLE void remove(ManagedObject *object);

    FetchResult fetch(const FetchRequest &request) const;

    Q_INVOKABLE bool hasChanges() const;
    SaveResult save();

    QString storeIdentifier() const;

signals:
    // After any insert, change or deletion, once per turn of the event loop.
    void objectsDidChange();
    void didSave();

private:
    friend class ManagedObject;
    void noteChanged(ManagedObject *object);
    bool loadPictures(const ManagedObject &object, QByteArray &large, QByteArray &thumbnail);
    void scheduleChangeNotice();
    std::vector<ManagedObject *> &recordsOf(const EntitySchema &schema);
    const std::vector<ManagedObject *> &recordsOf(const EntitySchema &schema) const;

    SqliteStore &m_store;
    quint64 m_nextSequence = 1;
    std::vector<ManagedObject *> m_groups;   // live records in the store's own order
    std::vector<ManagedObject *> m_contacts; // likewise
    std::vector<ManagedObject *> m_inserted;
    QSet<ManagedObject *> m_updated;
    std::vector<ManagedObject *> m_deleted;
    bool m_changeNoticePending = false;
};
