#pragma once

#include "common/Result.h"
#include "sync/CardDavClient.h"
#include "sync/CardSyncState.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <utility>

// A card to send: the record it is made from, the href of the server's copy it goes over
// (empty for a new card), where it goes, the hash of the fields it carries and its text.
template <class Record>
struct OutgoingCard
{
    Record *record;
    QString href; // empty for a new card
    QString target;
    QByteArray hash;
    QByteArray text;
};

// Sends cards one at a time, each over the version last synced (`known`, by href) or as a
// new card (an Outgoing's empty `href`), to its `target`. A card that changed on the server
// meanwhile (412) goes to `retry`, to be fetched and merged again; a new card whose name
// another took sets `needsFullListing`, as the next full listing meets it. Gives the cards
// the server took with their new ETags, to be recorded.
template <class Outgoing>
Result<QList<std::pair<const Outgoing *, QString>>>
sendCards(CardDavClient &client, const QUrl &book, const QList<Outgoing> &cards,
          const QHash<QString, SyncedCard> &known, QStringList &retry, bool &needsFullListing)
{
    QList<std::pair<const Outgoing *, QString>> written;
    for (const Outgoing &card : cards) {
        Result<WriteOutcome> outcome = client.put(book, card.target, card.text, known.value(card.href).etag);
        if (!outcome.ok())
            return outcome.failure();
        if (outcome->conflict) {
            if (card.href.isEmpty())
                needsFullListing = true;
            else
                retry.append(card.href);
            continue;
        }
        written.append({&card, outcome->etag});
    }
    return written;
}
