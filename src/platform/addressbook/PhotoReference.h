#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>

// The file an address book was read from, as it was when it was read.
struct PhotoSource
{
    QString filePath;
    qint64 size = 0;
    QDateTime lastModified;
};

// Where an entry's photo lies in its source file. An address book is listed without its
// photos: each entry keeps the place of its photo's encoded text (three numbers and a share
// of one record per file), and the picture's bytes are read again and decoded only when the
// photo is shown or imported. Reading an export of 5,000 entries with a 20 KB photo each
// (140 MB) so takes about 10 MB at its peak, where keeping the photos' bytes would hold
// 100 MB for as long as the picker is open.
class PhotoReference
{
public:
    // How the text at the place encodes the picture: plain base64 (ENCODING=b or BASE64) or
    // a data: URI (base64 or percent-encoded).
    enum class Encoding { Base64, DataUri };

    PhotoReference() = default;
    PhotoReference(std::shared_ptr<const PhotoSource> source, qint64 offset, qint64 length, Encoding encoding);
    // A photo whose encoded text is held here, for a file whose offsets are no places in it
    // (a UTF-16 file, read transcoded).
    PhotoReference(QByteArray text, Encoding encoding);

    bool isNull() const { return !m_source && m_text.isEmpty(); }

    // The picture file's bytes (JPEG, PNG, ...), whatever format they claim to be. Empty
    // when there is no photo, or the source file has changed or gone since it was read.
    QByteArray data() const;

    // The encoded text of a photo value (line breaks and indentation of folded lines may
    // remain in it) as picture bytes; empty when it is not valid in `encoding`.
    static QByteArray decoded(QByteArrayView text, Encoding encoding);

    friend bool operator==(const PhotoReference &a, const PhotoReference &b)
    {
        return a.m_source == b.m_source && a.m_offset == b.m_offset && a.m_length == b.m_length
            && a.m_encoding == b.m_encoding && a.m_text == b.m_text;
    }

private:
    std::shared_ptr<const PhotoSource> m_source;
    qint64 m_offset = 0;
    qint64 m_length = 0;
    Encoding m_encoding = Encoding::Base64;
    QByteArray m_text;
};
