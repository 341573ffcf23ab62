/*
 * Writes identifiers as upper-case text and reads them back, checking the length first and then
 * taking one hyphen or two hexadecimal digits at a time.
 */
#include "common/Uuid.h"

#include "common/HexDigit.h"

#include <array>

QString uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

// Parsed by hand: the form is fixed, and the store reads one identifier per record at start.
QString uuidTextOrEmpty(const QUuid &uuid)
{
    return uuid.isNull() ? QString() : uuidText(uuid);
}

std::optional<QUuid> parseUuid(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    std::array<quint8, 16> bytes{};
    size_t byte = 0;
    for (qsizetype i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != u'-')
                return std::nullopt;
            ++i;
            continue;
        }
        // Reading i + 1 stays inside the text, because the hyphens separate groups of even length.
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "3f" gives 3 << 4 | 15 = 63; the 32 digits fill the 16 bytes exactly.
        bytes[byte++] = quint8(high << 4 | low);
        i += 2;
    }
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}
