/*
 * Turns styled text into compact JSON bytes and back. Writing leaves out styles that hold their
 * default, and reading fills in the same defaults for absent keys, so the two directions must
 * change together. Reading checks the syntax first, then the shape, then the format version, and
 * only after that takes the text and its runs, leniently, field by field.
 */
#include "common/AttributedText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr int kFormatVersion = 1;

QJsonObject runToJson(const TextRun &run)
{
    // Start and length are written even when 0, the rest only when it differs from its default: a
    // bold run over the first five units becomes {"l":5,"s":0,"w":700}.
    QJsonObject json{{QStringLiteral("s"), double(run.start)}, {QStringLiteral("l"), double(run.length)}};
    if (!run.fontFamily.isEmpty())
        json.insert(QStringLiteral("f"), run.fontFamily);
    if (run.pointSize > 0)
        json.insert(QStringLiteral("p"), run.pointSize);
    if (run.weight != 400)
        json.insert(QStringLiteral("w"), run.weight);
    if (run.italic)
        json.insert(QStringLiteral("i"), true);
    if (run.underline)
        json.insert(QStringLiteral("u"), true);
    // HexArgb keeps the alpha channel, which the default name format would drop: opaque red is
    // stored as #ffff0000.
    if (run.color.isValid())
        json.insert(QStringLiteral("c"), run.color.name(QColor::HexArgb));
    return json;
}

// A place in the text as stored. A damaged archive may hold any number here, some too
// large to convert to an integer at all: those read as a place beyond any text, negative
// ones and non-numbers as 0.
qsizetype placeFromJson(const QJsonValue &value)
{
    constexpr qsizetype kBeyondAnyText = qsizetype(1) << 53; // doubles are exact up to here
    const double place = value.toDouble();
    // Negated because NaN compares false with everything; place <= 0 would let it through to the
    // integer conversion below.
    if (!(place > 0)) // negative, or not a number
        return 0;
    return place >= double(kBeyondAnyText) ? kBeyondAnyText : qsizetype(place);
}

TextRun runFromJson(const QJsonObject &json)
{
    TextRun run;
    run.start = placeFromJson(json.value(QStringLiteral("s")));
    run.length = placeFromJson(json.value(QStringLiteral("l")));
    run.fontFamily = json.value(QStringLiteral("f")).toString();
    run.pointSize = json.value(QStringLiteral("p")).toDouble();
    // 400 stands in for an absent key and also for a number that is not whole, such as 550.5.
    run.weight = json.value(QStringLiteral("w")).toInt(400);
    run.italic = json.value(QStringLiteral("i")).toBool();
    run.underline = json.value(QStringLiteral("u")).toBool();
    if (json.contains(QStringLiteral("c")))
        run.color = QColor(json.value(QStringLiteral("c")).toString());
    return run;
}
} // namespace

AttributedText::AttributedText(QString text, QList<TextRun> runs) : m_text(std::move(text)), m_runs(std::move(runs))
{
}

QByteArray AttributedText::archived() const
{
    QJsonObject json{{QStringLiteral("v"), kFormatVersion}, {QStringLiteral("t"), m_text}};
    if (!m_runs.isEmpty()) {
        QJsonArray runs;
        for (const TextRun &run : m_runs)
            runs.append(runToJson(run));
        json.insert(QStringLiteral("r"), runs);
    }
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

Result<AttributedText> AttributedText::unarchived(const QByteArray &bytes)
{
    auto fail = [](const QString &why) { return Failure{why}; };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("the note is damaged (%1)").arg(parseError.errorString()));
    const QJsonObject json = document.object();
    const QJsonValue version = json.value(QStringLiteral("v"));
    // object() is empty for a document of another kind, so a top-level array ends here instead of
    // reading as a blank note.
    if (!document.isObject() || !version.isDouble())
        return fail(QStringLiteral("the note is damaged (it is not a stored note)"));
    // A version of 1.5 passes the test above, but toInt() makes it 0 and so it is refused here.
    if (version.toInt() != kFormatVersion)
        return fail(QStringLiteral("the note was written in format %1, which this version of Kithbook can't read")
                        .arg(version.toInt()));

    AttributedText text(json.value(QStringLiteral("t")).toString());
    const QJsonArray runs = json.value(QStringLiteral("r")).toArray();
    text.m_runs.reserve(runs.size());
    for (const QJsonValue &run : runs)
        text.m_runs.append(runFromJson(run.toObject()));
    return text;
}
