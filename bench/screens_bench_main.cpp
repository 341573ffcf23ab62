// The main of the benchmarks that draw screens: an offscreen window system and the app's
// Material style, then Google Benchmark as usual.
#include "BenchmarkRun.h"

#include <QGuiApplication>
#include <QQuickStyle>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen window system paces frames with a 5 ms timer of its own; a device paces
    // them by the display instead. Frame times here are the work of a frame, not either wait.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    BenchmarkRun benchmarks(argc, argv);
    if (!benchmarks.argumentsKnown())
        return 1;
    return benchmarks.run();
}
