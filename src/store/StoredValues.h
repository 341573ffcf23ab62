#pragma once

#include "store/EntitySchema.h"

#include <QByteArrayView>
#include <QStringView>
#include <QVariant>
#include <memory>
#include <span>
#include <vector>

struct sqlite3_stmt;

// One value without a copy, for comparing: text and bytes point into their record and stay
// valid until it changes.
struct ValueView
{
    bool absent = true;
    qint64 number = 0; // integers and moments
    QStringView text;
    QByteArrayView bytes;
};

// Memory for stored values, handed out from large chunks and given back all at once: the
// records of a context keep theirs for as long as the context lives, so one allocation
// serves many records rather than one each.
class StoredValuesPool
{
public:
    // `size` bytes aligned for any value a block holds.
    char *allocate(size_t size);

private:
    static constexpr size_t kChunkSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    char *m_next = nullptr;
    size_t m_left = 0;
};

// The column values of one record as the store holds them, copied out of a row in a single
// block of a pool: numbers as they are, text in UTF-16 (the store's own encoding) and bytes as they
// are. Nothing is converted while loading; a value becomes a QString, QUuid or QByteArray
// only when it is read, and most values of most records never are. Empty (no block), every
// value is absent and integers are 0, which is how a new record starts.
class StoredValues
{
public:
    // Up to this many attributes per record (one bit each marks the absent ones).
    static constexpr size_t kMaxAttributes = 64;

    StoredValues() = default;
    // Columns `firstColumn`... of the statement's current row, one per attribute that is
    // read with its record (see isReadOnFirstAccess), in a block of `pool`, which must
    // outlive them. The others read as absent and as unread.
    StoredValues(sqlite3_stmt *statement, int firstColumn, std::span<const AttributeSpec> attributes,
                 StoredValuesPool &pool);

    bool isAbsent(int attribute) const { return !m_block || (header()->absent >> attribute & 1); }
    // Not read with the record: its value is still only in the store.
    bool isUnread(int attribute) const { return m_block && (header()->unread >> attribute & 1); }
    // Integers and moments; 0 when absent.
    qint64 number(int attribute) const { return m_block ? entries()[attribute].number : 0; }
    // Text and identifiers (as their text); a null view when absent.
    QStringView text(int attribute) const;
    // Bytes and archives; a null view when absent.
    QByteArrayView bytes(int attribute) const;

    ValueView view(int attribute, ValueKind kind) const;
    // Text as a QString: null when absent, empty (not null) when stored empty.
    QString string(int attribute) const;
    // The value in the type its kind names (see ValueKind), absent ones as null values.
    QVariant value(int attribute, ValueKind kind) const;

private:
    union Slot
    {
        qint64 number;
        struct
        {
            quint32 offset; // from the start of the block
            quint32 size;   // in bytes
        } span;
    };
    struct Header
    {
        quint64 absent;
        quint64 unread;
    };
    const Header *header() const { return reinterpret_cast<const Header *>(m_block); }
    const Slot *entries() const { return reinterpret_cast<const Slot *>(m_block + sizeof(Header)); }

    // A header, one slot per attribute, then the text and bytes the slots point into.
    const char *m_block = nullptr;
};
