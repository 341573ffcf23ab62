#pragma once

#include "common/Result.h"
#include "sync/CardDavClient.h"
#include "sync/CardSyncState.h"

#include <QHash>
#include <QStringList>

// Sends cards one at a time, each over the version last synced (`known`, by href) or as a
// new card (an Outgoing's empty `href`), to its `target`. A card that changed on the server
// meanwhile (412) goes to `retry`, to be fetched and merged again; a new card whose name
// another took sets `needsFullListing`, as the next full listing meets it. Each card the
// server took is handed to `written` with its new ETag, to record it.
template <class Outgoing, class Written>
Result<> sendCards(CardDavClient &client, const QUrl &book, const QList<Outgoing> &cards,
                   const QHash<QString, SyncedCard> &known, QStringList &retry, bool &needsFullListing, Written written)
{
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
        if (Result<> recorded = written(card, outcome->etag); !recorded.ok())
            return recorded;
    }
    return {};
}
