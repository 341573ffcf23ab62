#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <map>
#include <optional>

// The byte-level encodings of vCard values: base64, data: URIs, quoted-printable and the
// character sets of CHARSET=.

// `text` without the spaces, tabs and line breaks that folding leaves in encoded values.
QByteArray withoutWhitespace(QByteArrayView text);

// Whether `text` is base64 (whitespace anywhere ignored, "=" padding only at the end).
bool isValidBase64(QByteArrayView text);
// Whether every character of `text` may appear in base64 text, whitespace included.
bool consistsOfBase64Characters(QByteArrayView text);
// The bytes `text` encodes in base64 without whitespace; empty when it is not valid.
QByteArray base64Decoded(QByteArrayView text);

// "data:[<media type>][;base64],<data>"; the media type is not needed, since a picture's
// format is read from its bytes.
struct DataUri
{
    bool isBase64 = false;
    QByteArrayView data;
};
std::optional<DataUri> parseDataUri(QByteArrayView text);

// Quoted-printable bytes decoded ("=41" is "A"). Soft line breaks are already joined by the
// line reader; an "=" that starts no pair of hexadecimal digits is kept as it stands, as
// lenient readers do with hand-edited files.
QByteArray quotedPrintableDecoded(QByteArrayView text);

// Turns value bytes into text in the character set a property names. Decoders are made once
// per character set and kept, since making one is costly next to decoding a short value.
class TextDecoder
{
public:
    // The text of `bytes` in `charset` (any name Qt's converters know; ISO-8859-1 and ASCII
    // read as Windows-1252, their superset, since exporters label Windows-1252 text with
    // them). Without a charset, UTF-8, or Windows-1252 where the bytes are not UTF-8, as
    // older exporters write 8-bit text unlabelled. Nothing for an unknown charset or bytes
    // that are not valid in the one named.
    std::optional<QString> decode(QByteArrayView bytes, QByteArrayView charset);

private:
    QStringDecoder *decoderFor(QByteArrayView charset);

    std::map<QByteArray, QStringDecoder> m_decoders;
};
