#pragma once

#include "store/EntitySchema.h"
#include "store/StoredValues.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QUuid>
#include <QVariant>

class ObjectContext;

// A stored record as one object of the main context: its column values (in the order of
// its schema: as stored, decoded when read, and those written since), its two pictures
// and its archives (both read from the store on first access) and its identity.
// Every write is visible at once to all holders, marks the record changed in its context
// and emits `changed`, which QML bindings follow.
class ManagedObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString entityName READ entityName CONSTANT)
    Q_PROPERTY(bool isDeleted READ isDeleted NOTIFY changed)
    // The stored pictures for QML's Image, decoded off the GUI thread (StoredPictureAddress).
    Q_PROPERTY(QUrl pictureAddress READ pictureAddress NOTIFY changed)
    Q_PROPERTY(QUrl thumbnailAddress READ thumbnailAddress NOTIFY changed)

public:
    const EntitySchema &schema() const { return *m_schema; }
    QString entityName() const { return QString::fromLatin1(m_schema->entityName); }
    ObjectContext *context() const { return m_context; }

    // The store's row number: 0 until the record's first save, then fixed for good.
    qint64 rowId() const { return m_rowId; }
    bool hasPermanentIdentity() const { return m_rowId > 0; }
    bool isDeleted() const { return m_deleted; }
    // Position in the store's own order: rows in the order they were stored, then records
    // not yet saved in the order they were made.
    quint64 sequence() const { return m_sequence; }

    // The record identity in URI form, `x-kithbook://<store>/<Entity>/p<row>`; before the
    // first save a temporary `x-kithbook:///<Entity>/t<uuid>`.
    Q_INVOKABLE QString uriRepresentation() const;
    // The identity's description form: the URI form in angle brackets.
    Q_INVOKABLE QString objectIdDescription() const;

    // The value in the type its kind names (see ValueKind); absent ones as null values.
    QVariant value(int attribute) const;
    // The value without a copy, for comparing (identifiers: compare value()).
    ValueView view(int attribute) const;
    // The attribute is one read on first access, and it has been neither read nor written.
    bool isUnread(int attribute) const;

    QUrl pictureAddress() const;
    QUrl thumbnailAddress() const;
    // Changes (to a number no record had before) whenever the stored pictures change.
    quint64 pictureGeneration() const { return m_pictureGeneration; }
    // Changes (to a number no record had before) whenever a value, a picture or a
    // relationship of the record changes, here or by being read again from the store.
    quint64 valuesGeneration() const { return m_valuesGeneration; }

signals:
    void changed();

protected:
    // A record read from the store or, with no values, a new record whose attributes are
    // all absent.
    ManagedObject(const EntitySchema &schema, ObjectContext *context, qint64 rowId, quint64 sequence,
                  StoredValues &&values);

    QString text(int attribute) const;
    QDateTime timestamp(int attribute) const;
    QUuid uuid(int attribute) const;
    qint64 integer(int attribute) const;
    QByteArray bytes(int attribute) const;
    void setValue(int attribute, const QVariant &value);
    void setTimestamp(int attribute, const QDateTime &value);

    enum Picture { Large = 0, Thumbnail = 1 };
    QByteArray picture(Picture which) const;
    // As picture(), without keeping a stored picture in memory afterwards: for reading the
    // pictures of every record once, as an export does.
    QByteArray pictureOnce(Picture which) const;
    void setPicture(Picture which, const QByteArray &data);

    // Tells the context about a change of this record and emits `changed`.
    void didChange();
    // The values were read again from the store; anything derived from them is stale.
    virtual void storedValuesReplaced() {}

private:
    friend class ObjectContext;
    friend class SqliteStore;

    void ensurePicturesLoaded() const;
    // Takes the values as stored again, pictures to be read on next access.
    void replaceWithStored(StoredValues &&values);
    // The value that stands in for the stored one of `attribute`, if any; an archive not
    // read yet is read now.
    const QVariant *current(int attribute) const;
    // The save wrote this record's pictures (or the record itself for the first time).
    void storedPicturesWritten();

    const EntitySchema *m_schema;
    ObjectContext *m_context;
    qint64 m_rowId;
    quint64 m_sequence;
    QUuid m_temporaryId;
    bool m_deleted = false;
    StoredValues m_stored;
    // Values that stand in for the stored ones: those written since the record was read
    // and archives read on first access. Most records have none.
    mutable QList<std::pair<int, QVariant>> m_current;

    mutable QByteArray m_pictures[2];
    mutable bool m_picturesLoaded = false;
    bool m_pictureChanged[2] = {false, false};
    quint64 m_pictureGeneration;
    quint64 m_valuesGeneration;
};
