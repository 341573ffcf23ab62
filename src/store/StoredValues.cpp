#include "store/StoredValues.h"

#include "common/Uuid.h"

#include <QUuid>
#include <new>
#include <sqlite3.h>

namespace {
bool isNumber(ValueKind kind)
{
    return kind == ValueKind::Integer || kind == ValueKind::Timestamp;
}

bool isText(ValueKind kind)
{
    return kind == ValueKind::Text || kind == ValueKind::Uuid;
}
} // namespace

char *StoredValuesPool::allocate(size_t size)
{
    size = (size + alignof(qint64) - 1) & ~(alignof(qint64) - 1);
    if (size > kChunkSize / 4) // a large value gets a chunk of its own
        return m_chunks.emplace_back(new char[size]).get();
    if (size > m_left) {
        m_next = m_chunks.emplace_back(new char[kChunkSize]).get();
        m_left = kChunkSize;
    }
    char *block = m_next;
    m_next += size;
    m_left -= size;
    return block;
}

StoredValues::StoredValues(sqlite3_stmt *statement, int firstColumn, std::span<const AttributeSpec> attributes,
                           StoredValuesPool &pool)
{
    Q_ASSERT(attributes.size() <= kMaxAttributes);
    // First where each value is and how large: the pointers SQLite hands out stay valid
    // until the next step, so the values are copied once, into a block of the right size.
    // Each column is read through its sqlite3_value, which spares the per-call checks of
    // the column functions; the store's connection is used by one thread only, which is
    // what reading such a value needs.
    struct Source
    {
        const void *data;
        quint32 size;
        qint64 number;
    };
    Source sources[kMaxAttributes];
    quint64 absent = 0;
    quint64 unread = 0;
    int column = firstColumn;
    qsizetype textSize = 0;
    qsizetype bytesSize = 0;
    for (size_t i = 0; i < attributes.size(); ++i) {
        const ValueKind kind = attributes[i].kind;
        Source &source = sources[i];
        source = {nullptr, 0, 0};
        if (isReadOnFirstAccess(kind)) {
            absent |= quint64(1) << i;
            unread |= quint64(1) << i;
            continue;
        }
        sqlite3_value *value = sqlite3_column_value(statement, column++);
        const bool null = sqlite3_value_type(value) == SQLITE_NULL;
        if (isNumber(kind)) {
            // An absent integer reads as 0; only moments may be absent.
            source.number = sqlite3_value_int64(value);
            if (null && kind == ValueKind::Timestamp)
                absent |= quint64(1) << i;
            continue;
        }
        if (!null && isText(kind)) {
            // The store keeps text in UTF-16, so this is the stored text itself.
            source.data = sqlite3_value_text16(value);
            source.size = source.data ? quint32(sqlite3_value_bytes16(value)) : 0;
            textSize += source.size;
        } else if (!null) {
            // A zero-length blob has no pointer, yet it is present.
            const void *blob = sqlite3_value_blob(value);
            source.size = quint32(sqlite3_value_bytes(value));
            source.data = blob ? blob : "";
            bytesSize += source.size;
        }
        if (!source.data)
            absent |= quint64(1) << i;
    }

    // Text goes first, so it stays aligned for QChar.
    const qsizetype slotsEnd = qsizetype(sizeof(Header) + sizeof(Slot) * attributes.size());
    char *block = pool.allocate(size_t(slotsEnd + textSize + bytesSize));
    new (block) Header{absent, unread};
    auto *slot = reinterpret_cast<Slot *>(block + sizeof(Header));
    qsizetype textAt = slotsEnd;
    qsizetype bytesAt = slotsEnd + textSize;
    for (size_t i = 0; i < attributes.size(); ++i, ++slot) {
        const ValueKind kind = attributes[i].kind;
        if (isNumber(kind)) {
            new (slot) Slot{.number = sources[i].number};
            continue;
        }
        qsizetype &at = isText(kind) ? textAt : bytesAt;
        new (slot) Slot{.span = {quint32(at), sources[i].size}};
        if (sources[i].size)
            memcpy(block + at, sources[i].data, sources[i].size);
        at += sources[i].size;
    }
    m_block = block;
}

QStringView StoredValues::text(int attribute) const
{
    if (isAbsent(attribute))
        return {};
    const Slot &slot = entries()[attribute];
    return QStringView(reinterpret_cast<const QChar *>(m_block + slot.span.offset), slot.span.size / 2);
}

QByteArrayView StoredValues::bytes(int attribute) const
{
    if (isAbsent(attribute))
        return {};
    const Slot &slot = entries()[attribute];
    return QByteArrayView(m_block + slot.span.offset, slot.span.size);
}

ValueView StoredValues::view(int attribute, ValueKind kind) const
{
    if (isNumber(kind))
        return {isAbsent(attribute), number(attribute), {}, {}};
    if (isText(kind))
        return {isAbsent(attribute), 0, text(attribute), {}};
    return {isAbsent(attribute), 0, {}, bytes(attribute)};
}

QString StoredValues::string(int attribute) const
{
    const QStringView stored = text(attribute);
    // QString(QChar *, 0) is empty, not null, so empty text stays apart from absent text.
    return stored.isNull() ? QString() : QString(stored.data(), stored.size());
}

QVariant StoredValues::value(int attribute, ValueKind kind) const
{
    switch (kind) {
    case ValueKind::Text:
        return QVariant(string(attribute));
    case ValueKind::Timestamp:
        return isAbsent(attribute) ? QVariant() : QVariant(number(attribute));
    case ValueKind::Uuid:
        return QVariant(parseUuid(text(attribute)).value_or(QUuid()));
    case ValueKind::Integer:
        return QVariant(number(attribute));
    case ValueKind::Bytes:
    case ValueKind::Archive: {
        const QByteArrayView stored = bytes(attribute);
        return QVariant(stored.isNull() ? QByteArray() : QByteArray(stored.data(), stored.size()));
    }
    }
    return {};
}
