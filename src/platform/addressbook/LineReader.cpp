#include "platform/addressbook/LineReader.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kBlockSize = 1024 * 1024;
constexpr qsizetype kSmallestBlock = 4096;

} // namespace

LineReader::LineReader(QIODevice &device) : m_device(device)
{
}

bool LineReader::next()
{
    m_tooLong = false;
    for (;;) {
        const char *begin = m_buffer.constData() + m_start;
        const qsizetype available = m_end - m_start;
        if (const void *found = available > 0 ? std::memchr(begin, '\n', size_t(available)) : nullptr) {
            qsizetype length = static_cast<const char *>(found) - begin;
            m_lineOffset = m_bufferOffset + m_start;
            m_start += length + 1;
            if (length > 0 && begin[length - 1] == '\r')
                --length;
            m_tooLong = length > kMaximumLineLength;
            m_line = m_tooLong ? QByteArrayView() : QByteArrayView(begin, length);
            skipByteOrderMark();
            return true;
        }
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
            if (last[length - 1] == '\r')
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
    if (m_start > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_start, size_t(kept));
        m_bufferOffset += m_start;
        m_start = 0;
        m_end = kept;
    }
    const qsizetype block = nextBlockSize();
    if (m_buffer.size() < kept + block)
        m_buffer.resize(kept + block);
    const qint64 read = m_device.read(m_buffer.data() + m_end, block);
    if (read <= 0) {
        m_readError = read < 0;
        m_atEnd = true;
        return false;
    }
    m_end += read;
    return true;
}

qsizetype LineReader::nextBlockSize() const
{
    // A file smaller than a block gets a buffer of its own size: a folder of a thousand small
    // cards would otherwise allocate a thousand megabytes, one after another.
    if (m_device.isSequential())
        return kBlockSize;
    const qint64 left = m_device.size() - m_device.pos();
    return qsizetype(std::clamp<qint64>(left, kSmallestBlock, kBlockSize));
}

void LineReader::skipByteOrderMark()
{
    if (m_lineOffset == 0 && m_line.startsWith("\xEF\xBB\xBF")) {
        m_line = m_line.sliced(3);
        m_lineOffset = 3;
    }
}

void LineReader::skipToLineEnd()
{
    for (;;) {
        const char *begin = m_buffer.constData() + m_start;
        if (const void *found = std::memchr(begin, '\n', size_t(m_end - m_start))) {
            m_start = static_cast<const char *>(found) - m_buffer.constData() + 1;
            return;
        }
        m_bufferOffset += m_end;
        m_start = m_end = 0;
        if (!fill())
            return;
    }
}
