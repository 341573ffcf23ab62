// The yardstick for the app's start-up: the least a Qt Quick Material window with a list
// does before its first frame (see bench_coldstart).

#include "ui/FirstFrameReport.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/MinimalWindow/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 2;
    reportFirstFrameWhenAsked(*qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()));
    return application.exec();
}
