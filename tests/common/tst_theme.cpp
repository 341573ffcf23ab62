// The appearance: chosen by KITHBOOK_APPEARANCE, otherwise following the desktop's colours
// as they are at start and as they change while the app runs.
#include "ui/Theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {
QPalette paletteWithWindow(const QColor &window)
{
    // Copying the current palette leaves its other colours alone, so the window colour is the one
    // thing a test varies.
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, window);
    return palette;
}

// WCAG's contrast ratio: 1 for the same colour, 21 for black on white.
double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &color) {
        const auto linear = [](double channel) {
            // Undoes the sRGB curve, whose dark end is a straight line. White gives 1 in each
            // channel and so luminance 1, black gives 0, and the ratio below becomes 1.05 / 0.05 =
            // 21.
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    // Sorting the two first makes the order of the arguments irrelevant and keeps the ratio at 1
    // or more.
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}
} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    // The palette belongs to the whole application, so without this a test would start with the
    // colours the previous one left.
    void init() { QGuiApplication::setPalette(paletteWithWindow(Qt::white)); }
    // Runs after a failed check too, so a chosen appearance cannot leak into the next test.
    void cleanup() { qunsetenv("KITHBOOK_APPEARANCE"); }

    void followsALiveChangeOfTheDesktopColours()
    {
        Theme theme;
        QVERIFY(!theme.dark());
        QSignalSpy changed(&theme, &Theme::changed);
        QGuiApplication::setPalette(paletteWithWindow(QColor(0x20, 0x20, 0x20)));
        QVERIFY(theme.dark());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(theme.background(), QColor(Qt::black));
        QGuiApplication::setPalette(paletteWithWindow(QColor(0xEE, 0xEE, 0xEE)));
        QVERIFY(!theme.dark());
        QCOMPARE(changed.count(), 2);
    }

    void theChosenAppearanceStays_data()
    {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light on a dark desktop") << QByteArray("light") << false;
        QTest::newRow("dark on a light desktop") << QByteArray("dark") << true;
    }
    void theChosenAppearanceStays()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(bool, dark);
        qputenv("KITHBOOK_APPEARANCE", chosen);
        Theme theme;
        // The desktop turns to the opposite of the choice after the theme exists, so a theme that
        // still followed it would give the wrong answer below.
        QGuiApplication::setPalette(paletteWithWindow(dark ? Qt::white : Qt::black));
        QCOMPARE(theme.dark(), dark);
    }

    // A callout is a box of its own on the page in either appearance, not just its words.
    void theCalloutStandsOutFromThePage_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theCalloutStandsOutFromThePage()
    {
        QFETCH(bool, dark);
        Theme theme;
        theme.setDark(dark);
        QVERIFY2(contrastRatio(theme.calloutFill(), theme.background()) >= 1.1,
                 qPrintable(theme.calloutFill().name() + QLatin1String(" on ") + theme.background().name()));
        // 4.5 is WCAG's AA minimum for text of normal size.
        QVERIFY(contrastRatio(theme.calloutText(), theme.calloutFill()) >= 4.5);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
