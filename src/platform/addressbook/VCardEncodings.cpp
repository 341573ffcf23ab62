#include "platform/addressbook/VCardEncodings.h"

#include "common/HexDigit.h"

#include <array>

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
    for (const char c : text) {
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
    const QByteArrayView header = text.sliced(5, comma - 5);
    const bool isBase64 = header.size() >= 7 && header.last(7).compare(";base64", Qt::CaseInsensitive) == 0;
    return DataUri{isBase64, text.sliced(comma + 1)};
}

QByteArray quotedPrintableDecoded(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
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
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (charset.isEmpty() && bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QStringDecoder *decoder = decoderFor(charset.isEmpty() ? QByteArrayView("windows-1252") : charset);
    if (!decoder)
        return std::nullopt;
    decoder->resetState();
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
        QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
        found = m_decoders.emplace(name, std::move(decoder)).first;
    }
    return found->second.isValid() ? &found->second : nullptr;
}
