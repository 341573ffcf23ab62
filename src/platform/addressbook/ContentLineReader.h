#pragma once

#include "platform/addressbook/LineReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVarLengthArray>

// One parameter value of a content line: TYPE=HOME,WORK gives two, one per value; a bare
// parameter of vCard 2.1 ("TEL;CELL:") has no name.
struct ContentParameter
{
    QByteArrayView name;
    QByteArrayView value;
};

// A property of a card, "group.NAME;PARAM=value:value", with its lines joined. Views point
// into the reader and stay valid until its next call.
struct ContentLine
{
    QByteArrayView group;
    QByteArrayView name;
    QVarLengthArray<ContentParameter, 8> parameters;
    QByteArrayView value;
    // Where the value's text lies in the file: from valueOffset to endOffset, line breaks of
    // folded lines included; the whole line, as written, from startOffset to endOffset.
    qint64 startOffset = 0;
    qint64 valueOffset = 0;
    qint64 endOffset = 0;
    // False for a file read transcoded, whose offsets are places in its UTF-8 text only.
    bool offsetsAreInFile = true;

    bool isNamed(QByteArrayView propertyName) const { return name.compare(propertyName, Qt::CaseInsensitive) == 0; }
    // The first value of the named parameter; empty when it is absent.
    QByteArrayView parameter(QByteArrayView parameterName) const;
    // Every value of the TYPE parameter and the bare parameters.
    QVarLengthArray<QByteArrayView, 4> types() const;
    // ENCODING=QUOTED-PRINTABLE, or the bare QUOTED-PRINTABLE of vCard 2.1.
    bool isQuotedPrintable() const { return hasEncoding("QUOTED-PRINTABLE"); }
    // ENCODING=b (3.0), ENCODING=BASE64 or the bare BASE64 (2.1).
    bool isBase64() const { return hasEncoding("B") || hasEncoding("BASE64"); }

private:
    bool hasEncoding(QByteArrayView encoding) const;
};

// The content lines of a file. It joins what writers split over several lines: folded lines
// (a line break followed by a space or tab, also inside parameters and inside a multi-byte
// character), the soft line breaks of quoted-printable values (a line ending in "=", whose
// next line is taken whole, leading space included, as RFC 2045 has it), and the base64
// lines of vCard 2.1 that are not indented and end at a blank line. A joined line is held
// to the length of one line, so that a folded value cannot fill the memory either.
class ContentLineReader
{
public:
    enum class Result {
        Line,      // a content line
        Malformed, // a line that is no content line: no name, no ":", or too long
        End,       // the end of the file
    };

    explicit ContentLineReader(QIODevice &device);

    // Reads the next content line into `line`; blank lines are passed over.
    Result next(ContentLine &line);

    // vCard 2.1 unfolds a value by removing the line break only, keeping the space or tab
    // after it; 3.0 and 4.0 remove that one character too. The names and parameters before
    // the value are unfolded the 3.0 way in both, as 2.1 writers fold them so too.
    void setKeepsFoldingWhitespace(bool keeps) { m_keepsFoldingWhitespace = keeps; }

    // How many bytes have been read.
    qint64 position() const { return m_lines.position(); }
    bool hasReadError() const { return m_lines.hasReadError(); }

private:
    bool fetch();
    // Joins the indented lines that follow; with `stopAtSoftBreak`, not past a value that ends
    // in "=", which may be a quoted-printable soft line break.
    void joinFolded(bool stopAtSoftBreak);
    void append(QByteArrayView text, qint64 fileOffset);
    // Takes the waiting line into the joined one as it stands and fetches the next.
    void takePending();
    qint64 fileOffsetAt(qsizetype position) const;

    LineReader m_lines;
    bool m_hasPending = false; // m_lines holds a line not yet taken
    QByteArray m_joined;
    // Where each piece of m_joined came from: its start in m_joined and in the file.
    struct Piece
    {
        qsizetype position;
        qint64 fileOffset;
    };
    QVarLengthArray<Piece, 4> m_pieces;
    qint64 m_joinedEnd = 0; // file offset of the end of the last piece
    bool m_tooLong = false;
    qsizetype m_valueStart = -1; // where the value starts in m_joined, once a ":" was met
    bool m_keepsFoldingWhitespace = false;
};
