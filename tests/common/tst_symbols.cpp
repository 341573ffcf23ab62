/*
 * Checks the symbol names against their icons from two sides. One test reads the QML sources as
 * plain text, collects the quoted names and asks symbols::iconPath for each; the other goes
 * through symbols::names() and renders each icon into a small image. A name put together at run
 * time is not seen by the scan, since the pattern needs a quoted text right after the colon.
 */
#include "ui/Symbols.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>

// Every symbol a screen names must have an icon, and every icon must draw.
class TestSymbols : public QObject
{
    Q_OBJECT

private slots:
    void everySymbolUsedInTheScreensResolves();
    void everyIconDraws();
};

void TestSymbols::everySymbolUsedInTheScreensResolves()
{
    // `symbol: "..."` on buttons, `name: "..."` on icons.
    const QRegularExpression use(QStringLiteral(R"re((?:symbol|name)\s*:\s*"([^"]+)")re"));
    QStringList used;
    QDirIterator files(QStringLiteral(KITHBOOK_SOURCE_DIR), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : use.globalMatch(text))
            used.append(match.captured(1));
    }
    // With a wrong folder or pattern the list would be empty and the loop below would pass without
    // checking a name.
    QVERIFY2(used.contains(QStringLiteral("person.3")), "the scan found no symbols at all");
    for (const QString &name : std::as_const(used))
        QVERIFY2(!symbols::iconPath(name).isEmpty(), qPrintable(QStringLiteral("no icon for \"%1\"").arg(name)));
}

void TestSymbols::everyIconDraws()
{
    for (const QString &name : symbols::names()) {
        QSvgRenderer renderer(symbols::iconPath(name));
        QVERIFY2(renderer.isValid(), qPrintable(name));
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents; leftover pixels would count as drawn.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0;
        // A file can be valid SVG and still paint nothing, so more than 20 of the 1024 pixels must
        // have some opacity.
        QVERIFY2(drawn > 20, qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestSymbols)
#include "tst_symbols.moc"
