// Arbitrary text read as each identifier Kithbook parses: a record's identifier (kept in
// settings and notifications), a stored picture's address (handed to the image provider
// by QML) and the kithbook: links a launch passes on.
#include "common/Uuid.h"
#include "platform/UrlOpenChannel.h"
#include "store/StoredPictureAddress.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    // What parses prints back as the text it came from.
    if (const std::optional<QUuid> uuid = parseUuid(text); uuid && uuidText(*uuid) != text.toUpper())
        std::abort();

    if (const std::optional<StoredPictureAddress> address = StoredPictureAddress::parse(text);
        address && (!address->schema || address->row <= 0))
        std::abort();

    for (const QUrl &url : UrlOpenChannel::urlsFromArguments({QStringLiteral("kithbook"), text})) {
        if (!url.isValid() || url.scheme() != QLatin1String("kithbook"))
            std::abort();
    }
    return 0;
}
