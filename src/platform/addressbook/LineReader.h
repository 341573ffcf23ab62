#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

// The lines of a file as they are stored, each with its offset in the file, read in large
// blocks so that a file of any size is read at the speed of the disk with bounded memory.
class LineReader
{
public:
    // A line longer than this is no line of a vCard (folding keeps them short, and even an
    // unfolded photo stays far below); it is passed over and reported as too long, so that
    // binary junk without line breaks cannot fill the memory.
    static constexpr qsizetype kMaximumLineLength = 16 * 1024 * 1024;

    explicit LineReader(QIODevice &device);

    // Moves to the next line; false at the end of the file or after a read error.
    bool next();

    // The current line without its line break (LF or CR LF); valid until the next call.
    QByteArrayView line() const { return m_line; }
    // Where the current line starts in the file.
    qint64 offset() const { return m_lineOffset; }
    // Whether the current line was too long; line() is then empty.
    bool isTooLong() const { return m_tooLong; }

    // How many bytes have been read up to the end of the current line.
    qint64 position() const { return m_bufferOffset + m_start; }
    bool hasReadError() const { return m_readError; }

private:
    // Reads the next block behind what is buffered; false when there was nothing left.
    bool fill();
    qsizetype nextBlockSize() const;
    // Windows tools start UTF-8 files with a byte order mark, which is no part of the first line.
    void skipByteOrderMark();
    // Passes over the rest of an overlong line, up to its line break or the end of the file.
    void skipToLineEnd();

    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_start = 0;        // first byte not yet returned
    qsizetype m_end = 0;          // end of the bytes read into the buffer
    qint64 m_bufferOffset = 0;    // file offset of the buffer's first byte
    bool m_atEnd = false;
    bool m_readError = false;
    QByteArrayView m_line;
    qint64 m_lineOffset = 0;
    bool m_tooLong = false;
};
