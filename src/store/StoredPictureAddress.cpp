/*
 * Builds the image URL of a saved record and reads the id part of such a URL back into schema, row
 * and size, so both directions must keep the same three path segments.
 */
#include "store/StoredPictureAddress.h"

#include "store/ManagedObject.h"

namespace {
const QString kLarge = QStringLiteral("large");
const QString kThumbnail = QStringLiteral("thumbnail");
} // namespace

QUrl StoredPictureAddress::of(const ManagedObject &record, bool thumbnail)
{
    if (!record.hasPermanentIdentity())
        return {};
    return QUrl(QStringLiteral("image://stored/%1/%2/%3?v=%4")
                    .arg(record.entityName())
                    .arg(record.rowId())
                    .arg(thumbnail ? kThumbnail : kLarge)
                    .arg(record.pictureGeneration()));
}

std::optional<StoredPictureAddress> StoredPictureAddress::parse(const QString &id)
{
    // The generation only makes the URL differ, so it is dropped here: “X/12/large?v=3” becomes
    // “X/12/large”. Without a “?” the index is -1, and left() then keeps the whole id.
    const QStringView path = QStringView(id).left(id.indexOf(QLatin1Char('?')));
    const QList<QStringView> parts = path.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;

    StoredPictureAddress address;
    // A name matching neither schema leaves the pointer null, which is rejected below.
    for (const EntitySchema *schema : {&groupSchema(), &contactSchema()}) {
        if (parts[0] == QLatin1String(schema->entityName))
            address.schema = schema;
    }
    bool isNumber = false;
    address.row = parts[1].toLongLong(&isNumber);
    if (!address.schema || !isNumber || address.row <= 0 || (parts[2] != kLarge && parts[2] != kThumbnail))
        return std::nullopt;
    address.thumbnail = parts[2] == kThumbnail;
    return address;
}
