/*
 * Gets a photo's bytes on demand, either from encoded text held in the object or by reading its
 * place in the source file again, and decodes both the same way. Any failure on the way gives an
 * empty array.
 */
#include "platform/addressbook/PhotoReference.h"

#include "platform/addressbook/VCardEncodings.h"

#include <QFile>
#include <QFileInfo>

PhotoReference::PhotoReference(std::shared_ptr<const PhotoSource> source, qint64 offset, qint64 length,
                               Encoding encoding)
    : m_source(std::move(source)), m_offset(offset), m_length(length), m_encoding(encoding)
{
}

PhotoReference::PhotoReference(QByteArray text, Encoding encoding) : m_encoding(encoding), m_text(std::move(text))
{
}

QByteArray PhotoReference::data() const
{
    if (!m_text.isEmpty())
        return decoded(m_text, m_encoding);
    if (!m_source)
        return {};
    // The offsets hold only for the file as it was read; after an edit they could point into
    // another entry's data.
    const QFileInfo info(m_source->filePath);
    if (info.size() != m_source->size || info.lastModified() != m_source->lastModified)
        return {};
    QFile file(m_source->filePath);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_offset))
        return {};
    const QByteArray text = file.read(m_length);
    if (text.size() != m_length)
        return {};
    return decoded(text, m_encoding);
}

QByteArray PhotoReference::decoded(QByteArrayView text, Encoding encoding)
{
    // Kept in a variable because the parsed URI's data is a view into it. Folding whitespace must
    // go first, since base64Decoded() refuses it.
    QByteArray compact = withoutWhitespace(text);
    if (encoding == Encoding::Base64)
        return base64Decoded(compact);
    const std::optional<DataUri> uri = parseDataUri(compact);
    if (!uri)
        return {};
    return uri->isBase64 ? base64Decoded(uri->data) : QByteArray::fromPercentEncoding(uri->data.toByteArray());
}
