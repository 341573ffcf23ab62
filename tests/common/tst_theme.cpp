// The appearance: chosen by KITHBOOK_APPEARANCE, otherwise following the desktop's colours
// as they are at start and as they change while the app runs.
#include "ui/Theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

namespace {
// Starts from the application's current palette and replaces only the window colour, so that
// colour is the one thing a test varies.
QPalette paletteWithWindow(const QColor &window)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, window);
    return palette;
}
} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    // The palette belongs to the whole process and outlives a test; this gives each test and each
    // data row a light desktop to start from.
    void init() { QGuiApplication::setPalette(paletteWithWindow(Qt::white)); }
    void cleanup() { qunsetenv("KITHBOOK_APPEARANCE"); }

    void followsALiveChangeOfTheDesktopColours()
    {
        Theme theme;
        QVERIFY(!theme.dark());
        QSignalSpy changed(&theme, &Theme::changed);
        QGuiApplication::setPalette(paletteWithWindow(QColor(0x20, 0x20, 0x20)));
        // No event loop runs after setPalette, so the theme has to have switched by the time that
        // call returns.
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
        // The desktop is set to the opposite of the chosen appearance after the theme exists: with
        // "light" it turns black under a running theme, which must stay light.
        QGuiApplication::setPalette(paletteWithWindow(dark ? Qt::white : Qt::black));
        QCOMPARE(theme.dark(), dark);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
