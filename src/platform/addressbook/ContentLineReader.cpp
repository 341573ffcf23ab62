/*
 * Turns the physical lines of a card file into whole content lines, working with one line of
 * lookahead: the source holds the waiting line while m_hasPending is set, and m_joined collects
 * the current one. next() takes a line, joins its folded continuations, parses the result to learn
 * the value's encoding, joins what that encoding allows, and parses again if the text changed.
 * Each appended stretch also records its file offset, so that positions in the joined text can be
 * mapped back to the file.
 */
#include "platform/addressbook/ContentLineReader.h"

#include "platform/addressbook/VCardEncodings.h"

namespace {

bool isNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.';
}

bool isIndented(QByteArrayView line)
{
    return !line.isEmpty() && (line.front() == ' ' || line.front() == '\t');
}

// Parses "group.NAME;PARAM=a,"b";BARE:value"; the position of the value, or -1 when the
// text is no content line.
qsizetype parseContentLine(QByteArrayView text, ContentLine &line)
{
    line.parameters.clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isNameCharacter(text[i]))
        ++i;
    // A name that runs to the end of the text has neither ";" nor ":" after it, so there is no
    // value to find.
    if (i == 0 || i == n)
        return -1;
    const QByteArrayView qualifiedName = text.first(i);
    // Splits at the last dot: "item1.TEL" gives the group "item1" and the name "TEL". Without a
    // dot the index is -1, so the name is sliced from 0 and the group is empty.
    const qsizetype dot = qualifiedName.lastIndexOf('.');
    line.group = dot >= 0 ? qualifiedName.first(dot) : QByteArrayView();
    line.name = qualifiedName.sliced(dot + 1);
    if (line.name.isEmpty())
        return -1;

    while (i < n && text[i] == ';') {
        const qsizetype nameStart = ++i;
        while (i < n && text[i] != '=' && text[i] != ';' && text[i] != ':')
            ++i;
        if (i == n)
            return -1;
        const QByteArrayView parameterName = text.sliced(nameStart, i - nameStart).trimmed();
        if (text[i] != '=') {
            if (!parameterName.isEmpty())
                line.parameters.append({QByteArrayView(), parameterName});
            // i now stands on ";" or ":", so the loop condition decides whether another parameter
            // follows.
            continue;
        }
        // One round for each value: "TYPE=HOME,WORK" appends TYPE twice, once with HOME and once
        // with WORK.
        do {
            ++i; // past "=" or ","
            qsizetype start = i;
            qsizetype end;
            // Inside quotes a comma, semicolon or colon belongs to the value; the quotes
            // themselves are left out, and one that is never closed makes the line malformed.
            if (i < n && text[i] == '"') {
                start = ++i;
                while (i < n && text[i] != '"')
                    ++i;
                if (i == n)
                    return -1;
                end = i++;
            } else {
                while (i < n && text[i] != ',' && text[i] != ';' && text[i] != ':')
                    ++i;
                end = i;
            }
            line.parameters.append({parameterName, text.sliced(start, end - start)});
        } while (i < n && text[i] == ',');
    }
    if (i >= n || text[i] != ':')
        return -1;
    line.value = text.sliced(i + 1);
    return i + 1;
}

bool isCardEnd(QByteArrayView line)
{
    return line.trimmed().compare("END:VCARD", Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArrayView ContentLine::parameter(QByteArrayView parameterName) const
{
    for (const ContentParameter &parameter : parameters) {
        if (parameter.name.compare(parameterName, Qt::CaseInsensitive) == 0)
            return parameter.value;
    }
    return {};
}

QVarLengthArray<QByteArrayView, 4> ContentLine::types() const
{
    QVarLengthArray<QByteArrayView, 4> values;
    for (const ContentParameter &parameter : parameters) {
        if (parameter.name.isEmpty() || parameter.name.compare("TYPE", Qt::CaseInsensitive) == 0)
            values.append(parameter.value);
    }
    return values;
}

bool ContentLine::hasEncoding(QByteArrayView encoding) const
{
    for (const ContentParameter &parameter : parameters) {
        if ((parameter.name.isEmpty() || parameter.name.compare("ENCODING", Qt::CaseInsensitive) == 0)
            && parameter.value.compare(encoding, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

ContentLineReader::ContentLineReader(QIODevice &device) : m_lines(device)
{
}

ContentLineReader::Result ContentLineReader::next(ContentLine &line)
{
    while (m_hasPending || fetch()) {
        // An overlong line is not passed over as blank; it goes on to be reported as malformed.
        if (m_lines.isTooLong() || !m_lines.line().trimmed().isEmpty())
            break;
        m_hasPending = false;
    }
    if (!m_hasPending)
        return Result::End;

    m_joined.resize(0);
    m_pieces.clear();
    m_valueStart = -1;
    // A line indented with nothing before it to continue is read without its indentation.
    const QByteArrayView first = m_lines.line();
    qsizetype indent = 0;
    while (indent < first.size() && (first[indent] == ' ' || first[indent] == '\t'))
        ++indent;
    m_tooLong = m_lines.isTooLong();
    // A card's end is never continued, so that junk after a card cannot take its end away.
    const bool isEnd = isCardEnd(first);
    // The text must be copied, and isEnd worked out, before fetch() replaces the waiting line that
    // `first` views.
    append(first.sliced(indent), m_lines.offset() + indent);
    fetch();
    if (!isEnd)
        joinFolded(true);

    qsizetype valueStart = parseContentLine(m_joined, line);
    if (valueStart < 0 || m_tooLong) {
        // The continuations of a bad line are consumed with it, or the next call would read them
        // as lines of their own.
        joinFolded(false);
        return Result::Malformed;
    }

    // Appending may move the joined text, and the line's views with it.
    const bool isQuotedPrintable = line.isQuotedPrintable();
    const bool isBase64 = line.isBase64();
    bool joinedMore = false;
    if (isQuotedPrintable) {
        // Each round cuts the "=" and takes the next line unchanged: a value "ab=" followed by
        // "cd" becomes "abcd". The card's end is never taken in, even after a "=".
        while (m_joined.endsWith('=') && m_hasPending && !m_lines.isTooLong() && !isCardEnd(m_lines.line())) {
            m_joined.chop(1);
            takePending();
            joinFolded(true);
            joinedMore = true;
        }
        // A soft line break before the card's end breaks nothing.
        if (m_joined.endsWith('=')) {
            m_joined.chop(1);
            joinedMore = true;
        }
    } else {
        // For other encodings a trailing "=" is plain text, so the folding that the first pass
        // stopped at is joined now.
        if (m_hasPending && isIndented(m_lines.line())) {
            joinFolded(false);
            joinedMore = true;
        }
        // Unindented base64 goes on until a line with a colon, which starts the next property, or
        // one with other characters.
        while (isBase64 && m_hasPending && !m_lines.isTooLong() && !m_lines.line().contains(':')
               && consistsOfBase64Characters(m_lines.line())) {
            takePending();
            joinedMore = true;
        }
    }
    if (m_tooLong)
        return Result::Malformed;
    // The views in `line` still describe the text as it was before the later joins, so all of them
    // have to be taken anew.
    if (joinedMore)
        valueStart = parseContentLine(m_joined, line);
    line.startOffset = m_pieces.first().fileOffset;
    line.valueOffset = fileOffsetAt(valueStart);
    // This is the end of the last piece in the file, so it includes a "=" that was chopped from
    // the joined text.
    line.endOffset = m_joinedEnd;
    line.offsetsAreInFile = !m_lines.isTranscoded();
    return Result::Line;
}

void ContentLineReader::joinFolded(bool stopAtSoftBreak)
{
    while (m_hasPending && isIndented(m_lines.line())) {
        const bool inValue = m_valueStart >= 0;
        // Whether this "=" is a soft break depends on the encoding, which next() knows only after
        // parsing; joining here would strip a space that quoted-printable keeps.
        if (stopAtSoftBreak && inValue && m_joined.endsWith('='))
            return;
        const qsizetype unfolded = m_keepsFoldingWhitespace && inValue ? 0 : 1;
        append(m_lines.line().sliced(unfolded), m_lines.offset() + unfolded);
        fetch();
    }
}

bool ContentLineReader::fetch()
{
    m_hasPending = m_lines.next();
    return m_hasPending;
}

void ContentLineReader::append(QByteArrayView text, qint64 fileOffset)
{
    // Once the limit is passed nothing more is appended until next() starts a new line, yet
    // callers go on fetching, so the rest of the long line is still consumed.
    if (m_tooLong || m_joined.size() + text.size() > LineReader::kMaximumLineLength) {
        m_tooLong = true;
        return;
    }
    if (m_valueStart < 0) {
        if (const qsizetype colon = text.indexOf(':'); colon >= 0)
            m_valueStart = m_joined.size() + colon + 1;
    }
    m_pieces.append({m_joined.size(), fileOffset});
    m_joined.append(text);
    m_joinedEnd = fileOffset + text.size();
}

void ContentLineReader::takePending()
{
    append(m_lines.line(), m_lines.offset());
    fetch();
}

// Walks back from the last piece to the one that holds the position; at least one piece must
// exist. With pieces at 0 (file offset 100) and 10 (file offset 113), position 12 lies 2 bytes
// into the second and gives 115.
qint64 ContentLineReader::fileOffsetAt(qsizetype position) const
{
    auto piece = m_pieces.cend();
    do {
        --piece;
    } while (piece != m_pieces.cbegin() && piece->position > position);
    return piece->fileOffset + (position - piece->position);
}
