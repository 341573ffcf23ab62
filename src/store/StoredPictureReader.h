#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

struct StoredPictureAddress;

// Reads one stored picture for a decoding thread. Each thread keeps a read-only connection
// to the store file and its statement, rather than opening the file for every picture a
// scrolling list asks for; a store file replaced since (another store at the same path)
// gets a new connection.
namespace storedPictureReader {
Result<QByteArray> read(const QString &storePath, const StoredPictureAddress &address);
}
