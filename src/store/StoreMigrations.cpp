#include "store/StoreMigrations.h"

namespace {

// Version 1: groups, friends, their pictures (kept apart so that loading every record does
// not read every photo) and the store's metadata.
constexpr const char *kVersion1 = R"sql(
CREATE TABLE store_metadata (
    key TEXT PRIMARY KEY NOT NULL,
    value TEXT NOT NULL
);
CREATE TABLE group_entity (
    row INTEGER PRIMARY KEY AUTOINCREMENT,
    "createdAt" INTEGER,
    "name" TEXT,
    "id" TEXT,
    "groupName" TEXT,
    "order" INTEGER NOT NULL DEFAULT 0,
    "groupColor" TEXT
);
CREATE TABLE group_picture (
    owner INTEGER PRIMARY KEY REFERENCES group_entity(row) ON DELETE CASCADE,
    large BLOB,
    thumbnail BLOB
);
CREATE TABLE contact_entity (
    row INTEGER PRIMARY KEY AUTOINCREMENT,
    "contactCardData" BLOB,
    "email" TEXT,
    "name" TEXT,
    "nickname" TEXT,
    "phone" TEXT,
    "group" INTEGER REFERENCES group_entity(row) ON DELETE SET NULL,
    "spouse" TEXT,
    "kids" TEXT,
    "notes" BLOB,
    "order" INTEGER NOT NULL DEFAULT 0,
    "birthday" INTEGER,
    "occupation" TEXT,
    "hobbies" TEXT,
    "contactPreference" TEXT,
    "religion" TEXT,
    "giftIdeas" TEXT,
    "favDrink" TEXT,
    "favFood" TEXT,
    "boundaries" TEXT,
    "dietaryRestrictions" TEXT,
    "venmo" TEXT,
    "addressLine1" TEXT,
    "addressLine2" TEXT,
    "city" TEXT,
    "state" TEXT,
    "postalCode" TEXT,
    "country" TEXT,
    "reminderFrequency" INTEGER NOT NULL DEFAULT 0,
    "id" TEXT,
    "pets" TEXT,
    "parents" TEXT
);
CREATE INDEX contact_entity_group ON contact_entity("group");
CREATE TABLE contact_picture (
    owner INTEGER PRIMARY KEY REFERENCES contact_entity(row) ON DELETE CASCADE,
    large BLOB,
    thumbnail BLOB
);
)sql";

} // namespace

QList<const char *> storeMigrations()
{
    return {kVersion1};
}
