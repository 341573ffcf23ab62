/*
 * Checks and decodes the encoded forms a card value can take. Base64 is checked when a card is
 * read and decoded only when the bytes are wanted, so the check is built for speed: blocks of 64
 * digits go through vector code, and whatever that refuses is looked at byte by byte. Text goes
 * from quoted-printable bytes to TextDecoder, which keeps its converters between calls. Failure
 * shows as an empty array, an empty optional or false.
 */
#include "platform/addressbook/VCardEncodings.h"

#include "common/HexDigit.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

constexpr std::array<bool, 256> base64Alphabet()
{
    std::array<bool, 256> table{};
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] = true;
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] = true;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = true;
    table['+'] = true;
    table['/'] = true;
    return table;
}
constexpr std::array<bool, 256> kBase64 = base64Alphabet();

constexpr qsizetype kDigitBlock = 64;

// Sixteen bytes in the compiler's generic vectors (SSE2 on x86-64, NEON on ARM).
using ByteVector = unsigned char __attribute__((vector_size(16)));
using MaskVector = signed char __attribute__((vector_size(16)));

// Whether the kDigitBlock bytes at `bytes` are all base64 digits, sixteen at a time: checking
// the photos byte by byte took a third of the time of reading a large export.
bool areBase64Digits(const char *bytes)
{
    // Starts with all bits set; a comparison gives 0xFF in each byte where it holds and 0
    // elsewhere, so one wrong byte leaves a gap that later rounds cannot fill.
    MaskVector isDigit = ~MaskVector{};
    for (qsizetype i = 0; i < kDigitBlock; i += sizeof(ByteVector)) {
        ByteVector c;
        std::memcpy(&c, bytes + i, sizeof c);
        // The subtraction wraps for bytes below 'a', so one comparison tests both ends of the
        // range: 'C' becomes 'c' and then 2, while '@' becomes 0x60 and then 255.
        const ByteVector letter = (c | 0x20) - 'a'; // 'A' to 'Z' fold onto 'a' to 'z'
        const ByteVector digit = c - '0';
        isDigit &= (letter < 26) | (digit < 10) | (c == '+') | (c == '/');
    }
    quint64 halves[2];
    std::memcpy(halves, &isDigit, sizeof halves);
    return (halves[0] & halves[1]) == ~quint64(0);
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (quint8(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QByteArray withoutWhitespace(QByteArrayView text)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (const char c : text) {
        if (!isWhitespace(c))
            compact.append(c);
    }
    return compact;
}

bool isValidBase64(QByteArrayView text)
{
    qsizetype digits = 0;
    qsizetype padding = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A photo is mostly digits: whole blocks of them are checked without branches.
        const qsizetype block = std::min(kDigitBlock, text.size() - i);
        // Once padding has been seen, the fast path is closed, because it would count digits after
        // a "=" that the loop below has to refuse. A block with a line break in it also goes to
        // that loop.
        if (padding == 0 && block == kDigitBlock && areBase64Digits(text.data() + i)) {
            digits += block;
            i += block;
            continue;
        }
        for (const char c : text.sliced(i, block)) {
            if (kBase64[quint8(c)]) {
                if (padding > 0)
                    return false;
                ++digits;
            } else if (c == '=') {
                ++padding;
            } else if (!isWhitespace(c)) {
                return false;
            }
        }
        i += block;
    }
    // A single digit left over holds 6 bits, too few for a byte. Padding may be missing, but when
    // present it must fill the last group: "QQ" and "QQ==" pass, "QQ=" does not.
    if (padding > 2 || digits % 4 == 1)
        return false;
    return padding == 0 || (digits + padding) % 4 == 0;
}

bool consistsOfBase64Characters(QByteArrayView text)
{
    for (const char c : text) {
        if (!kBase64[quint8(c)] && c != '=' && !isWhitespace(c))
            return false;
    }
    return true;
}

QByteArray base64Decoded(QByteArrayView text)
{
    // Without this option Qt skips characters it does not know and returns whatever the rest
    // decodes to.
    const QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    return result ? result.decoded : QByteArray();
}

std::optional<DataUri> parseDataUri(QByteArrayView text)
{
    if (text.size() < 5 || text.first(5).compare("data:", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const qsizetype comma = text.indexOf(',');
    if (comma < 0)
        return std::nullopt;
    QByteArrayView header = text.sliced(5, comma - 5);
    // Writers that escape every comma of a 3.0 value write "base64\,".
    if (header.endsWith('\\'))
        header.chop(1);
    const bool isBase64 = header.size() >= 7 && header.last(7).compare(";base64", Qt::CaseInsensitive) == 0;
    // The data is a view into `text`, which must outlive the result.
    return DataUri{isBase64, text.sliced(comma + 1)};
}

QByteArray quotedPrintableDecoded(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie inside the text, so a "=4" at the very end is kept as it stands.
        // "=C3=A9" gives the two bytes C3 A9, which become one character only in TextDecoder.
        if (c == '=' && i + 2 < text.size()) {
            const int high = hexDigitValue(QChar(text[i + 1]));
            const int low = hexDigitValue(QChar(text[i + 2]));
            if (high >= 0 && low >= 0) {
                bytes.append(char(high * 16 + low));
                i += 2;
                continue;
            }
        }
        bytes.append(c);
    }
    return bytes;
}

std::optional<QString> TextDecoder::decode(QByteArrayView bytes, QByteArrayView charset)
{
    // Returns before the charset is looked at, so an unknown charset fails a value only when it
    // holds a byte of 0x80 or above.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (charset.isEmpty() && bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QStringDecoder *decoder = decoderFor(charset.isEmpty() ? QByteArrayView("windows-1252") : charset);
    if (!decoder)
        return std::nullopt;
    // The decoder is shared by all values in this charset; an error left from an earlier one must
    // not count against this one.
    decoder->resetState();
    // The conversion runs on assignment to QString, not in decode(), so hasError() means something
    // only after this line.
    QString text = decoder->decode(bytes);
    if (decoder->hasError())
        return std::nullopt;
    return text;
}

QStringDecoder *TextDecoder::decoderFor(QByteArrayView charset)
{
    QByteArray name = charset.trimmed().toByteArray().toLower();
    if (name == "iso-8859-1" || name == "iso8859-1" || name == "latin1" || name == "us-ascii" || name == "ascii")
        name = "windows-1252";
    auto found = m_decoders.find(name);
    if (found == m_decoders.end()) {
        // Stateless makes a character cut off at the end of the value an error, where the decoder
        // would otherwise wait for the rest of it.
        QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
        found = m_decoders.emplace(name, std::move(decoder)).first;
    }
    // An unknown charset stays in the map as an invalid decoder, so it is looked up only once.
    // Pointers into a std::map stay valid when others are added.
    return found->second.isValid() ? &found->second : nullptr;
}
