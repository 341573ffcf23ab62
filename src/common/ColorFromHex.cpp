/*
 * Reads loosely written hexadecimal text as an opaque colour. Punctuation is trimmed from both
 * ends, the rest is scanned into one number, and the count of characters left after trimming
 * decides how that number splits into channels.
 */
#include "common/ColorFromHex.h"

#include "common/HexDigit.h"

namespace {

bool isLetterOrDigit(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

QStringView stripNonAlphanumericEnds(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && !isLetterOrDigit(text[begin]))
        ++begin;
    while (end > begin && !isLetterOrDigit(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Scans like a C-library hexadecimal scanner: leading white space, an optional "0x",
// then digits up to the first non-digit; saturates at the largest 32-bit value.
quint32 scanHex(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        i += 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0)
            break;
        value = (value << 4) | quint64(digit);
        if (value > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
    }
    return quint32(value);
}

} // namespace

QColor colorFromHex(const QString &text)
{
    const QStringView digits = stripNonAlphanumericEnds(text);
    const quint32 value = scanHex(digits);
    int red = 1;
    int green = 1;
    int blue = 1;
    // The length counts characters, not digits scanned: "12G" takes the three-digit case with the
    // value 0x12 and gives 0, 17, 34.
    switch (digits.size()) {
    case 3:
        // Multiplying by 17 doubles a hexadecimal digit: "ABC" gives 10 * 17 = 170 (AA), then 187
        // (BB) and 204 (CC).
        red = int(value >> 8) * 17;
        green = int((value >> 4) & 15) * 17;
        blue = int(value & 15) * 17;
        break;
    case 6:
    case 8:
        // Of eight digits the first two are masked away: "80FF0000" gives 255, 0, 0, as "FF0000"
        // does.
        red = int((value >> 16) & 255);
        green = int((value >> 8) & 255);
        blue = int(value & 255);
        break;
    default:
        break;
    }
    return QColor::fromRgbF(float(red) / 255.f, float(green) / 255.f, float(blue) / 255.f, 1.f);
}
