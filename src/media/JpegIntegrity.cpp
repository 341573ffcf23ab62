#include "media/JpegIntegrity.h"

#include <QByteArray>
#include <QIODevice>
#include <cstring>

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;
constexpr uchar kStartOfImage = 0xD8;
constexpr uchar kEndOfImage = 0xD9;
constexpr uchar kStartOfScan = 0xDA;

// SOF0 to SOF15, less DHT, JPG and DAC, which share the range.
bool isFrameHeader(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers without a length: TEM and the restart markers.
bool standsAlone(uchar marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Walks the marker structure as libjpeg reads it: segments by their lengths, then after each
// start of scan the entropy-coded data up to the next marker, until the end marker. Bytes
// between segments that are no marker are passed over, as libjpeg passes over them.
class Scanner
{
public:
    // Takes the next bytes; false once nothing after them matters.
    bool feed(const uchar *bytes, qint64 size);
    JpegIntegrity result() const;

private:
    enum class State { Soi0, Soi1, Marker, MarkerCode, Length0, Length1, Segment, Entropy, EntropyMarker, End, Broken };

    void marker(uchar code);
    void endSegment();

    State m_state = State::Soi0;
    bool m_notJpeg = false;
    uchar m_code = 0;
    int m_length = 0;
    qint64 m_remaining = 0; // of the segment being read
    // The frame header's first five bytes: precision, height, width.
    uchar m_frame[5] = {};
    int m_frameBytes = 0;
    bool m_frameSeen = false;
    bool m_readingFrame = false;
    bool m_arithmetic = false;
    int m_scans = 0;
    qint64 m_entropyBytes = 0;
};

bool Scanner::feed(const uchar *bytes, qint64 size)
{
    qint64 i = 0;
    while (i < size) {
        switch (m_state) {
        case State::Soi0:
        case State::Soi1: {
            const uchar expected = m_state == State::Soi0 ? 0xFF : kStartOfImage;
            if (bytes[i++] != expected) {
                m_notJpeg = true;
                return false;
            }
            m_state = m_state == State::Soi0 ? State::Soi1 : State::Marker;
            break;
        }
        case State::Marker:
            if (bytes[i++] == 0xFF)
                m_state = State::MarkerCode;
            break;
        case State::MarkerCode: {
            const uchar code = bytes[i++];
            if (code == 0x00)
                m_state = State::Marker; // a stray 0xFF: passed over
            else if (code != 0xFF)       // 0xFF: fill before the marker
                marker(code);
            break;
        }
        case State::Length0:
            m_length = bytes[i++] << 8;
            m_state = State::Length1;
            break;
        case State::Length1:
            m_length |= bytes[i++];
            if (m_length < 2) {
                m_state = State::Broken;
                break;
            }
            m_remaining = m_length - 2;
            m_state = State::Segment;
            if (m_remaining == 0)
                endSegment();
            break;
        case State::Segment: {
            const qint64 taken = qMin(m_remaining, size - i);
            if (m_readingFrame)
                for (qint64 k = 0; k < taken && m_frameBytes < int(sizeof m_frame); ++k)
                    m_frame[m_frameBytes++] = bytes[i + k];
            i += taken;
            m_remaining -= taken;
            if (m_remaining == 0)
                endSegment();
            break;
        }
        case State::Entropy: {
            const auto *mark = static_cast<const uchar *>(std::memchr(bytes + i, 0xFF, size_t(size - i)));
            const qint64 plain = mark ? mark - (bytes + i) : size - i;
            m_entropyBytes += plain;
            i += plain;
            if (mark) {
                ++i;
                m_state = State::EntropyMarker;
            }
            break;
        }
        case State::EntropyMarker: {
            const uchar code = bytes[i++];
            if (code == 0x00) { // a data byte 0xFF, stuffed
                ++m_entropyBytes;
                m_state = State::Entropy;
            } else if (code >= 0xD0 && code <= 0xD7) { // restart markers belong to the data
                m_state = State::Entropy;
            } else if (code != 0xFF) {
                marker(code);
            }
            break;
        }
        case State::End:
        case State::Broken:
            return false;
        }
    }
    return m_state != State::End && m_state != State::Broken;
}

void Scanner::marker(uchar code)
{
    if (code == kEndOfImage)
        m_state = State::End;
    else if (code == kStartOfImage) // a second start: libjpeg gives up
        m_state = State::Broken;
    else if (standsAlone(code))
        m_state = State::Marker;
    else {
        m_code = code;
        m_state = State::Length0;
        // The first frame header gives the picture's size and coding.
        if (isFrameHeader(code) && !m_frameSeen) {
            m_frameSeen = true;
            m_readingFrame = true;
            m_arithmetic = code >= 0xC9;
        }
    }
}

void Scanner::endSegment()
{
    m_readingFrame = false;
    if (m_code == kStartOfScan) {
        ++m_scans;
        m_state = State::Entropy;
    } else {
        m_state = State::Marker;
    }
}

JpegIntegrity Scanner::result() const
{
    // Too short to tell counts as not JPEG: it is nothing else either.
    if (m_notJpeg || m_state == State::Soi0 || m_state == State::Soi1)
        return JpegIntegrity::NotJpeg;
    if (m_state != State::End || m_frameBytes < int(sizeof m_frame) || m_scans == 0)
        return JpegIntegrity::Damaged;
    // Huffman coding spends at least one bit on every 8 x 8 block of the first component
    // (its DC coefficient), in sequential and progressive files alike. Arithmetic coding can
    // spend less, so it gives no such bound; nor does a height left to a later marker.
    const qint64 height = (m_frame[1] << 8) | m_frame[2];
    const qint64 width = (m_frame[3] << 8) | m_frame[4];
    const qint64 blocks = ((width + 7) / 8) * ((height + 7) / 8);
    if (!m_arithmetic && m_entropyBytes * 8 < blocks)
        return JpegIntegrity::Damaged;
    return JpegIntegrity::Complete;
}

} // namespace

JpegIntegrity jpegIntegrity(QIODevice *device)
{
    const qint64 start = device->pos();
    Scanner scanner;
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    qint64 read = 0;
    while ((read = device->read(chunk.data(), kChunkBytes)) > 0
           && scanner.feed(reinterpret_cast<const uchar *>(chunk.constData()), read)) {}
    device->seek(start);
    return scanner.result();
}
