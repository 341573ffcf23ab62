/*
 * Cuts a device's bytes into lines through one sliding buffer. next() searches the bytes between
 * m_start and m_end for a line break and calls fill() when there is none; fill() moves the
 * unfinished line to the front and reads a block behind it. m_bufferOffset grows by what is
 * dropped from the front, so m_bufferOffset + m_start is the offset of the next line. The first
 * block read also settles whether the text is UTF-16 and whether lines end in CR, before any line
 * is returned.
 */
#include "platform/addressbook/LineReader.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kBlockSize = 1024 * 1024;
// The lower limit also makes a device that claims to have nothing left get a real read, so the end
// is found by reading and not by its size.
constexpr qsizetype kSmallestBlock = 4096;

} // namespace

LineReader::LineReader(QIODevice &device) : m_device(device)
{
}

qint64 LineReader::position() const
{
    // Buffer offsets count UTF-8 bytes once the file is transcoded, so only the device knows how
    // much of the file was used.
    return m_transcoder ? m_device.pos() : m_bufferOffset + m_start;
}

qsizetype LineReader::findLineEnd(const char *begin, qsizetype available, bool atEnd, qsizetype &breakLength) const
{
    if (available <= 0)
        return -1;
    if (m_crOnly) {
        const void *found = std::memchr(begin, '\r', size_t(available));
        if (!found)
            return -1;
        const qsizetype at = static_cast<const char *>(found) - begin;
        // A CR on the buffer's last byte may be the first half of a CR LF. Taking it now would
        // leave the LF to start the next line.
        if (at + 1 == available && !atEnd)
            return -1;
        breakLength = at + 1 < available && begin[at + 1] == '\n' ? 2 : 1;
        return at;
    }
    const void *found = std::memchr(begin, '\n', size_t(available));
    if (!found)
        return -1;
    const qsizetype newline = static_cast<const char *>(found) - begin;
    qsizetype at = newline;
    // Every CR directly before the LF belongs to the break: "ab\r\r\n" has its LF at 4, so the
    // line ends at 2 and the break is 3 bytes long.
    while (at > 0 && begin[at - 1] == '\r')
        --at;
    breakLength = newline + 1 - at;
    return at;
}

bool LineReader::next()
{
    m_tooLong = false;
    for (;;) {
        const char *begin = m_buffer.constData() + m_start;
        const qsizetype available = m_end - m_start;
        qsizetype breakLength = 0;
        // A length of 0 is an empty line and is returned like any other; only -1 asks for more
        // bytes.
        if (const qsizetype length = findLineEnd(begin, available, m_atEnd, breakLength); length >= 0) {
            m_lineOffset = m_bufferOffset + m_start;
            m_start += length + breakLength;
            // A line can be over the limit and still have its break in the buffer, since the last
            // block may have brought both. m_start has already passed it, so it is only reported.
            m_tooLong = length > kMaximumLineLength;
            m_line = m_tooLong ? QByteArrayView() : QByteArrayView(begin, length);
            skipByteOrderMark();
            return true;
        }
        // Checked before fill(), so an endless line stops growing the buffer at most one block
        // after the limit.
        if (available > kMaximumLineLength) {
            m_lineOffset = m_bufferOffset + m_start;
            m_line = {};
            m_tooLong = true;
            skipToLineEnd();
            return true;
        }
        if (!fill()) {
            // The last line, without a line break; filling may have moved it.
            const char *last = m_buffer.constData() + m_start;
            qsizetype length = m_end - m_start;
            if (length == 0)
                return false;
            m_lineOffset = m_bufferOffset + m_start;
            m_start = m_end;
            while (length > 0 && last[length - 1] == '\r')
                --length;
            m_line = QByteArrayView(last, length);
            skipByteOrderMark();
            return true;
        }
    }
}

bool LineReader::fill()
{
    if (m_atEnd)
        return false;
    // Keep the unfinished line at the front, then read a block behind it.
    const qsizetype kept = m_end - m_start;
    // Moving the bytes invalidates the view that line() gave out. The offset grows by as much as
    // m_start shrinks, which keeps their sum unchanged.
    if (m_start > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_start, size_t(kept));
        m_bufferOffset += m_start;
        m_start = 0;
        m_end = kept;
    }
    // A UTF-16 block may end inside a character and give no text yet.
    const qsizetype before = m_end;
    while (m_end == before) {
        const qint64 read = readBlock(nextBlockSize());
        // Both the end and an error set m_atEnd, so the device is not read again, and next() still
        // returns the bytes left in the buffer as a last line.
        if (read <= 0) {
            m_readError = read < 0;
            m_atEnd = true;
            return false;
        }
        if (!m_formatKnown)
            detectFormat();
    }
    return true;
}

qint64 LineReader::readBlock(qsizetype size)
{
    if (m_transcoder) {
        const QByteArray raw = m_device.read(size);
        if (raw.isEmpty())
            return m_device.atEnd() ? 0 : -1;
        const QByteArray text = QString(m_transcoder->decode(raw)).toUtf8();
        if (m_buffer.size() < m_end + text.size())
            m_buffer.resize(m_end + text.size());
        std::memcpy(m_buffer.data() + m_end, text.constData(), size_t(text.size()));
        m_end += text.size();
        // The count of raw bytes, not of text: a block that gives no text yet must not look like
        // the end of the file.
        return raw.size();
    }
    if (m_buffer.size() < m_end + size)
        m_buffer.resize(m_end + size);
    const qint64 read = m_device.read(m_buffer.data() + m_end, size);
    if (read > 0)
        m_end += read;
    return read;
}

void LineReader::detectFormat()
{
    m_formatKnown = true;
    const QByteArrayView start(m_buffer.constData(), m_end);
    const bool littleEndian = start.startsWith("\xFF\xFE");
    if (littleEndian || start.startsWith("\xFE\xFF")) {
        m_transcoder.emplace(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        // A copy, because the UTF-8 text is written over the same buffer. The decoder stays in
        // m_transcoder and carries a character cut by the block's end into the next block.
        const QByteArray raw = start.toByteArray();
        m_end = 0;
        const QByteArray text = QString(m_transcoder->decode(raw)).toUtf8();
        m_buffer.resize(std::max(m_buffer.size(), text.size()));
        std::memcpy(m_buffer.data(), text.constData(), size_t(text.size()));
        m_end = text.size();
    }
    // Lines end in a lone CR when the first line break of the file is a CR that no LF follows.
    const QByteArrayView text(m_buffer.constData(), m_end);
    const qsizetype cr = text.indexOf('\r');
    if (cr < 0)
        return;
    const qsizetype lf = text.indexOf('\n');
    if (lf >= 0 && lf < cr)
        return;
    qsizetype after = cr;
    while (after < text.size() && text[after] == '\r')
        ++after;
    // In "a\rb" a 'b' follows the CR, which turns CR mode on; in "a\r\r\nb" the run of CRs ends at
    // an LF, which leaves it off.
    m_crOnly = after < text.size() && text[after] != '\n';
}

qsizetype LineReader::nextBlockSize() const
{
    // A file smaller than a block gets a buffer of its own size: a folder of a thousand small
    // cards would otherwise allocate a thousand megabytes, one after another.
    if (m_device.isSequential())
        return kBlockSize;
    const qint64 left = m_device.size() - m_device.pos();
    // With 300 bytes left this gives 4096, with 300,000 it gives 300,000, and with 5 MB it gives
    // 1,048,576.
    return qsizetype(std::clamp<qint64>(left, kSmallestBlock, kBlockSize));
}

void LineReader::skipByteOrderMark()
{
    if (m_lineOffset == 0 && m_line.startsWith("\xEF\xBB\xBF")) {
        // The offset moves along with the text, so that places computed from it still point at the
        // right bytes.
        m_line = m_line.sliced(3);
        m_lineOffset = 3;
    }
}

void LineReader::skipToLineEnd()
{
    for (;;) {
        const char *begin = m_buffer.constData() + m_start;
        qsizetype breakLength = 0;
        if (const qsizetype length = findLineEnd(begin, m_end - m_start, m_atEnd, breakLength); length >= 0) {
            m_start += length + breakLength;
            return;
        }
        // Nothing buffered is needed any more, so it is dropped and only counted in the offset;
        // the buffer does not grow with the line.
        m_bufferOffset += m_end;
        m_start = m_end = 0;
        if (!fill())
            return;
    }
}
