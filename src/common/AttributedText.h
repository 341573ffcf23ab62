#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

// Styling of one stretch of an attributed text, in UTF-16 code units of the text.
struct TextRun
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString fontFamily;   // empty: the reader's default family
    double pointSize = 0; // 0: the reader's default size
    int weight = 400;     // CSS-style weight, 400 regular, 700 bold
    bool italic = false;
    bool underline = false;
    QColor color; // invalid: the reader's default colour

    friend bool operator==(const TextRun &, const TextRun &) = default;
};

// Styled text as a value: the characters and the runs that style parts of them.
// Stored as compact, versioned JSON so that a later format can still read old notes.
class AttributedText
{
    Q_GADGET
    Q_PROPERTY(QString text READ text)

public:
    AttributedText() = default;
    explicit AttributedText(QString text, QList<TextRun> runs = {});

    const QString &text() const { return m_text; }
    const QList<TextRun> &runs() const { return m_runs; }

    QByteArray archived() const;
    // Nothing when the bytes are not an archive this version understands; `error` then
    // says why in words a person can read.
    static Result<AttributedText> unarchived(const QByteArray &bytes);

    friend bool operator==(const AttributedText &, const AttributedText &) = default;

private:
    QString m_text;
    QList<TextRun> m_runs;
};

Q_DECLARE_METATYPE(AttributedText)
