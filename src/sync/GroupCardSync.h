#pragma once

#include "common/Result.h"
#include "platform/addressbook/GroupCard.h"
#include "sync/CardDavClient.h"
#include "sync/CardHashes.h"
#include "sync/CardSending.h"
#include "sync/CardSyncState.h"
#include "sync/FriendUpdate.h"

#include <QHash>
#include <QSet>
#include <QUrl>
#include <functional>

class Clock;
class GroupEntity;
class ManagedObject;
class ObjectContext;

// The groups' own cards within one sync: each group's name, colour, cover and place in
// the order travel in a card of KIND:group (UID = the group's identifier), merged field
// by field against the card as last synced, as friends' cards are. A friend's group
// itself travels in the friend's CATEGORIES: a group's card that comes down before or
// after its friends joins the group of the same name rather than making a second one.
// Group cards of other applications (none of Kithbook's properties) are left alone on the
// server and make no group here: Kithbook reads a friend's group from CATEGORIES, while
// those groups name their members in MEMBER, so such a group would stay empty here.
//
// SyncEngine drives it: what touches the context goes through `onContext`, the network
// calls run on the caller's (the sync's) thread.
class GroupCardSync
{
public:
    using OnContext = std::function<Result<>(const std::function<Result<>()> &)>;

    // The groups' card hashes are remembered in `hashes` (see keepHashesIn).
    GroupCardSync(ObjectContext &context, CardDavClient &client, QUrl book, const Clock &clock, OnContext onContext,
                  CardHashes &hashes);

    // Makes a cover's small copy, as the group editor does; without one a cover from the
    // server has none (the screens draw covers from the cover itself).
    void setCoverThumbnails(ThumbnailMaker thumbnailOf) { m_coverThumbnailOf = std::move(thumbnailOf); }
    // Remembers the groups' card hashes in `hashes`, which outlives the run (see CardHashes).
    void keepHashesIn(CardHashes &hashes) { m_hashes = &hashes; }

    // Starts a run: the records of the last sync and the groups as they are here.
    Result<> begin(const CardSyncSnapshot &snapshot);

    // Whether `href` is a group's card as last synced.
    bool isKnown(const QString &href) const { return m_byHref.contains(href); }
    // Whether the server lists a group's card in the version last synced.
    bool isUnchanged(const CardVersion &version) const
    {
        const auto known = m_byHref.constFind(version.href);
        return known != m_byHref.cend() && known->etag == version.etag;
    }
    // Of the server's changes, the known group cards it removed.
    QStringList removedOnServer(const CollectionChanges &changes, const QSet<QString> &listed) const;
    // Deletes here the groups whose cards went from the server; their friends stay.
    Result<> removeHere(const QStringList &hrefs, int &received);
    // Applies a group's card from the server: merged into its group, or a group joined by
    // name or made. Anything else (no group's card, another application's) is left alone.
    // `sent` counts a card of this device's that the server's stands in for, removed.
    Result<> receive(const FetchedCard &fetched, int &received, int &sent);
    // Sends the cards of groups new or changed here; a card that changed on the server
    // meanwhile goes to `retry`, to be fetched and merged again.
    Result<> sendChanged(QStringList &retry, int &sent);
    // How many groups changed here since the last sync.
    Result<int> waitingChanges();

    // Something was left for later (a group being edited, a card that raced): the next
    // sync must list the whole address book again.
    bool needsFullListing() const { return m_needsFullListing; }
    // The other device put groups in an order of its own.
    bool rearranged() const { return m_rearranged; }

private:
    // A group's card as it goes up.
    using Outgoing = OutgoingCard<GroupEntity>;

    GroupCard cardOf(const GroupEntity &group) const;
    // The group here a card new to this device stands for: one of no card yet with its
    // identifier, else the group of its name.
    GroupEntity *matchFor(const GroupCard &card) const;
    bool isBeingEdited(const GroupEntity *group) const;
    // The groups of `groups` whose cards differ from the server's as last synced.
    QList<Outgoing> changedAmong(const QList<GroupEntity *> &groups) const;
    // The saved groups not being edited; with `giveIdentifiers`, those without an
    // identifier are given one (and saved).
    Result<QList<GroupEntity *>> allGroups(bool giveIdentifiers);
    void apply(GroupEntity &group, const GroupCard &merged);
    Result<> save(const QSet<ManagedObject *> &records, const CardSyncWrites &writes);
    void remember(GroupEntity *group, const SyncedCard &record);

    ObjectContext &m_context;
    CardDavClient &m_client;
    QUrl m_book;
    const Clock &m_clock;
    OnContext m_onContext;
    ThumbnailMaker m_coverThumbnailOf;

    CardHashes *m_hashes;
    QHash<QString, SyncedCard> m_byHref;
    QHash<qint64, QString> m_hrefByOwner;
    QHash<qint64, GroupEntity *> m_groupsByRow;
    QSet<qint64> m_rowsDeletedUnsaved;
    bool m_needsFullListing = false;
    bool m_rearranged = false;
};

// A group's card as Kithbook compares cards: the hash of its fields as written, members
// in order.
QByteArray groupCardHash(GroupCard card);

// Merges a group's card field by field against the card as last synced: a field changed on
// one side only takes that side's value; changed on both, this device's stays. Without a
// last synced card (the group met on both sides at once) the colour and cover this device
// has stay, and what it lacks, and the place in the order, come from the server.
GroupCard mergeGroupCards(const std::optional<GroupCard> &base, const GroupCard &here, const GroupCard &theirs);
