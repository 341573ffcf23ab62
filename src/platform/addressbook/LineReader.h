#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringDecoder>
#include <optional>

class QIODevice;

// The lines of a file as they are stored, each with its offset in the file, read in large
// blocks so that a file of any size is read at the speed of the disk with bounded memory.
// Lines end in LF, CR LF, CR CR LF (as some phones write them) or, in a file that uses
// nothing else, CR alone. A file that starts with a UTF-16 byte order mark is read as UTF-8,
// block by block; its offsets are then those of the UTF-8 text, not of the file.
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

    // The current line without its line break; valid until the next call.
    QByteArrayView line() const { return m_line; }
    // Where the current line starts in the file.
    qint64 offset() const { return m_lineOffset; }
    // Whether the current line was too long; line() is then empty.
    bool isTooLong() const { return m_tooLong; }
    // Whether the file is UTF-16, so that offsets are not places in the file.
    bool isTranscoded() const { return m_transcoder.has_value(); }

    // How many bytes of the file have been read up to the end of the current line (for a
    // UTF-16 file, up to the end of the last block).
    qint64 position() const;
    bool hasReadError() const { return m_readError; }

private:
    // Reads the next block behind what is buffered; false when there was nothing left.
    bool fill();
    // Appends up to `size` bytes of the file (as UTF-8) behind what is buffered; the bytes
    // taken from the file, 0 at its end, -1 on a read error.
    qint64 readBlock(qsizetype size);
    qsizetype nextBlockSize() const;
    // Looks at the start of the file: a UTF-16 byte order mark, and whether lines end in CR.
    void detectFormat();
    // The line's end in [begin, begin + available): the position of its first line-break
    // byte, or -1; `breakLength` is set to the length of the break. A break that the buffer
    // may not yet hold whole (a CR at its end) counts as not found unless `atEnd`.
    qsizetype findLineEnd(const char *begin, qsizetype available, bool atEnd, qsizetype &breakLength) const;
    // Windows tools start UTF-8 files with a byte order mark, which is no part of the first line.
    void skipByteOrderMark();
    // Passes over the rest of an overlong line, up to its line break or the end of the file.
    void skipToLineEnd();

    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_start = 0;     // first byte not yet returned
    qsizetype m_end = 0;       // end of the bytes read into the buffer
    qint64 m_bufferOffset = 0; // file offset of the buffer's first byte
    bool m_atEnd = false;
    bool m_readError = false;
    bool m_formatKnown = false;
    bool m_crOnly = false; // lines end in a lone CR
    std::optional<QStringDecoder> m_transcoder;
    QByteArrayView m_line;
    qint64 m_lineOffset = 0;
    bool m_tooLong = false;
};
