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

// Version 2: what the address-book sync knows of each friend's card on the server (where it
// is, its version there, a hash of Kithbook's fields as last synced, and the server's whole
// card, so that properties other applications wrote survive), the cards of friends deleted
// here that the server still has, and the sync's own values (the address book's sync
// token). A trigger keeps the removed card in the same transaction as the deletion, whatever
// deletes the friend.
constexpr const char *kVersion2 = R"sql(
CREATE TABLE card_sync (
    owner INTEGER PRIMARY KEY REFERENCES contact_entity(row) ON DELETE CASCADE,
    href TEXT NOT NULL UNIQUE,
    etag TEXT NOT NULL,
    hash BLOB NOT NULL,
    card BLOB NOT NULL
);
CREATE TABLE card_removed (
    href TEXT PRIMARY KEY NOT NULL,
    etag TEXT NOT NULL
);
CREATE TABLE sync_state (
    key TEXT PRIMARY KEY NOT NULL,
    value TEXT NOT NULL
);
CREATE TRIGGER contact_entity_removed_from_sync BEFORE DELETE ON contact_entity
BEGIN
    INSERT OR REPLACE INTO card_removed(href, etag) SELECT href, etag FROM card_sync WHERE owner = OLD.row;
END;
)sql";

// Version 3: the server's value of each field that both this device and another changed,
// kept beside the friend (this device's value stays on the friend) until the user takes it
// or keeps their own; it goes with the friend.
constexpr const char *kVersion3 = R"sql(
CREATE TABLE kept_value (
    owner INTEGER NOT NULL REFERENCES contact_entity(row) ON DELETE CASCADE,
    field TEXT NOT NULL,
    theirs BLOB NOT NULL,
    PRIMARY KEY (owner, field)
);
)sql";

// Version 4: the same for each group's own card on the server (its name, colour, cover and
// place in the order), which goes with the group; a deleted group's card waits in
// group_card_removed until the server's copy is deleted too.
constexpr const char *kVersion4 = R"sql(
CREATE TABLE group_card_sync (
    owner INTEGER PRIMARY KEY REFERENCES group_entity(row) ON DELETE CASCADE,
    href TEXT NOT NULL UNIQUE,
    etag TEXT NOT NULL,
    hash BLOB NOT NULL,
    card BLOB NOT NULL
);
CREATE TABLE group_card_removed (
    href TEXT PRIMARY KEY NOT NULL,
    etag TEXT NOT NULL
);
CREATE TRIGGER group_entity_removed_from_sync BEFORE DELETE ON group_entity
BEGIN
    INSERT OR REPLACE INTO group_card_removed(href, etag) SELECT href, etag FROM group_card_sync WHERE owner = OLD.row;
END;
)sql";

// Version 5: each friend's sync record without its card, so that a sync reads the
// records of thousands of friends without reading their cards (photos and all).
constexpr const char *kVersion5 = R"sql(
CREATE INDEX card_sync_version ON card_sync(href, etag, hash);
)sql";

} // namespace

QList<const char *> storeMigrations()
{
    return {kVersion1, kVersion2, kVersion3, kVersion4, kVersion5};
}
