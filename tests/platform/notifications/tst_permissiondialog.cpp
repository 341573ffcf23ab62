// The notification centre's permission dialog, on screen: it appears when the centre asks,
// its buttons answer the centre, and the answer is kept.
#include "support/CenterFixture.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML module needs this reference, or the linker may drop it and the import in
// showWindow() would fail.
Q_IMPORT_QML_PLUGIN(KithbookPlugin)

using namespace Qt::StringLiterals;

class TestPermissionDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buttonsAnswerTheCentre_data();
    void buttonsAnswerTheCentre();

private:
    // Engine and centre must outlive the returned window: its QML runs in the engine and holds a
    // plain pointer to the centre.
    std::unique_ptr<QQuickWindow> showWindow(QQmlEngine &engine, NotificationCenter &center);
};

void TestPermissionDialog::initTestCase()
{
    // Qt Quick Controls takes its style when the first controls are loaded, so this has to come
    // before any window is made.
    QQuickStyle::setStyle(u"Material"_s);
}

// A window like the app's, with the dialog over it.
std::unique_ptr<QQuickWindow> TestPermissionDialog::showWindow(QQmlEngine &engine, NotificationCenter &center)
{
    engine.addImportPath(u"qrc:/qt/qml"_s);
    // Set before create(), because the dialog's center binding looks up testCenter while the
    // window is being built.
    engine.rootContext()->setContextProperty(u"testCenter"_s, &center);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Kithbook\n"
                      "ApplicationWindow { width: 390; height: 844; visible: true\n"
                      "  NotificationPermissionDialog { center: testCenter } }",
                      QUrl());
    // create() leaves ownership with the caller. When loading fails the pointer is null, and the
    // warning gives the QML errors that the caller's check on the window would not show.
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window)
        qWarning("%s", qPrintable(component.errorString()));
    return window;
}

void TestPermissionDialog::buttonsAnswerTheCentre_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<AuthorizationStatus>("status");
    QTest::newRow("Allow") << u"allowButton"_s << true << AuthorizationStatus::authorized;
    QTest::newRow("Don't Allow") << u"dontAllowButton"_s << false << AuthorizationStatus::denied;
}

void TestPermissionDialog::buttonsAnswerTheCentre()
{
    QFETCH(QString, button);
    QFETCH(bool, granted);
    QFETCH(AuthorizationStatus, status);

    // The order of these locals matters. They are destroyed backwards, window, engine, centre,
    // folder, so the dialog goes before the centre it points to and the centre before its folder.
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), QDateTime(QDate(2025, 3, 28), QTime(15, 0)));
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window = showWindow(engine, centre.center);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QObject *dialog = window->findChild<QObject *>(u"notificationPermissionDialog"_s);
    QVERIFY(dialog);
    // The dialog object exists from the start and is merely hidden, which is why it can be found
    // before anything was asked.
    QVERIFY(!dialog->property("visible").toBool());

    // Empty until the callback runs, so that no answer yet differs from an answer of false.
    std::optional<bool> answer;
    centre.center.requestAuthorization(AuthorizationOption::alert | AuthorizationOption::sound
                                           | AuthorizationOption::badge,
                                       [&](bool allowed, const QString &error) {
                                           // On failure this returns from the lambda alone. The
                                           // answer then stays empty and the wait for it below
                                           // fails as well.
                                           QVERIFY(error.isEmpty());
                                           answer = allowed;
                                       });
    // A popup is visible while its opening transition still runs, but opened turns true when that
    // is over. Clicking earlier could miss a button that is still moving.
    QTRY_VERIFY(dialog->property("opened").toBool());
    auto *question = window->findChild<QQuickItem *>(u"question"_s);
    QVERIFY(question);
    QCOMPARE(question->property("text").toString(), u"Allow Kithbook to send you notifications?"_s);

    auto *pressed = window->findChild<QQuickItem *>(button);
    QVERIFY(pressed);
    QCOMPARE(pressed->property("text").toString(), granted ? u"Allow"_s : u"Don't Allow"_s);
    // The click needs window coordinates, so the button's middle is mapped from its own: for a
    // button of 100 by 40 that is the point (50, 20).
    QTest::mouseClick(window.get(), Qt::LeftButton, {},
                      pressed->mapToScene(QPointF(pressed->width() / 2, pressed->height() / 2)).toPoint());
    QTRY_COMPARE(answer, std::optional(granted));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QVERIFY(!centre.center.isAskingPermission());

    // Asked once: a later request is answered from what the user chose, with no dialog.
    std::optional<bool> again;
    // Asks for alert alone, fewer options than the first time, and must still get the same answer.
    centre.center.requestAuthorization(AuthorizationOption::alert,
                                       [&](bool allowed, const QString &) { again = allowed; });
    QTRY_COMPARE(again, std::optional(granted));
    QVERIFY(!dialog->property("visible").toBool());
    std::optional<AuthorizationStatus> kept;
    // Reads the choice back through the settings too, so a refusal has to be kept as denied and
    // not just reported to the callback as false.
    centre.center.getNotificationSettings(
        [&](const NotificationSettings &settings) { kept = settings.authorizationStatus; });
    QTRY_COMPARE(kept, std::optional(status));
}

// Showing a window and sending it mouse clicks takes a GUI application, not just an event loop.
QTEST_MAIN(TestPermissionDialog)
#include "tst_permissiondialog.moc"
