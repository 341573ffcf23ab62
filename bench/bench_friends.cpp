// Benchmarks of the friend editor, in a store of 10,000 friends: the first frame of the
// form for a friend with a photo and a 5,000-word note, and "Done" on an edited friend
// (the save and the reminders written to the notification centre's file). Runs with no
// arguments.

#include "common/AttributedText.h"
#include "common/Clock.h"
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "friends/CreateNewMemberViewModel.h"
#include "media/PictureOps.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationDelegate.h"
#include "shell/AppEnvironment.h"
#include "shell/Kithbook_2App.h"
#include "store/ContactEntity.h"
#include "store/PersistenceController.h"
#include "support/TestPictures.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(KithbookPlugin)

namespace {

constexpr int kFriends = 10000;

QString note(int words)
{
    QString text;
    for (int i = 0; i < words; ++i) {
        text += i % 12 == 0 ? QStringLiteral("\n• ") : QStringLiteral(" ");
        text += QStringLiteral("word%1").arg(i % 97);
    }
    return text;
}

// 10,000 friends with birthdays and intervals, and Anna: a photo and a 5,000-word note.
struct Store
{
    Store()
        : persistence(folder.filePath(QStringLiteral("store"))),
          defaults(folder.filePath(QStringLiteral("settings.ini"))),
          center(clock, presenter,
                 {folder.filePath(QStringLiteral("notifications.sqlite")),
                  folder.filePath(QStringLiteral("Notifications.conf"))})
    {
        ObjectContext &context = *persistence.viewContext();
        for (int i = 0; i < kFriends; ++i) {
            ContactEntity *contact = context.insertContact();
            contact->setId(QUuid::createUuid());
            contact->setName(QStringLiteral("Friend %1").arg(i));
            contact->setBirthday(QDateTime(QDate(1980 + i % 30, 1 + i % 12, 1 + i % 28), QTime(0, 0)));
            contact->setReminderFrequency(i % 7);
        }
        anna = context.insertContact();
        anna->setId(QUuid::createUuid());
        anna->setName(QStringLiteral("Anna"));
        anna->setNotes(AttributedText(note(5000)));
        anna->setBirthday(QDateTime(QDate(1990, 6, 14), QTime(0, 0)));
        anna->setReminderFrequency(4);
        const QImage photo = downscaledImage(testpictures::scene({800, 800}), 200, 1);
        anna->setProfileImageData(jpegData(photo, 0.7));
        anna->setThumbnailImageData(jpegData(downscaledImage(photo, 50, 1), 0.7));
        if (!persistence.save().ok())
            qFatal("The benchmark's friends could not be saved");
    }

    // Waits until the centre has written everything asked of it so far.
    void settle()
    {
        QEventLoop loop;
        center.getNotificationSettings([&loop](const NotificationSettings &) { loop.quit(); });
        loop.exec();
    }

    QTemporaryDir folder;
    PersistenceController persistence;
    UserDefaults defaults;
    Settings settings{defaults};
    SystemClock clock;
    FreedesktopNotifications presenter;
    NotificationCenter center;
    NotificationService reminders{clock, center};
    ContactEntity *anna = nullptr;
};

// From making the form for Anna, in a window already on screen, to its first frame.
void BM_EditorFirstFrame(benchmark::State &state)
{
    Store store;
    NotificationDelegate notificationDelegate;
    Kithbook_2App app(store.settings, notificationDelegate);
    AppEnvironment environment({store.persistence.viewContext(), &store.settings, &store.center, &app});
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    AppEnvironment::publish(engine, environment);
    QQuickWindow window;
    window.resize(390, 844);
    window.show();
    // As in the app, where the window paces what loads asynchronously.
    engine.setIncubationController(window.incubationController());
    QQmlComponent form(&engine);
    form.setData("import Kithbook\nCreateNewMemberView {}", QUrl());
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QObject> editor(
            form.createWithInitialProperties({{QStringLiteral("contact"), QVariant::fromValue(store.anna)}}));
        auto *item = qobject_cast<QQuickItem *>(editor.get());
        if (!item)
            qFatal("%s", qPrintable(form.errorString()));
        item->setSize(QSizeF(390, 844));
        item->setParentItem(window.contentItem());
        QEventLoop loop;
        QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_EditorFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// "Done" after changing Anna's nickname: the writes, the save, and the three reminders
// written to the centre's file.
void BM_DoneOnEditedFriend(benchmark::State &state)
{
    Store store;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CreateNewMemberViewModel editor(*store.persistence.viewContext(), &store.reminders, store.clock, store.anna,
                                        nullptr);
        editor.setText("nickname", QStringLiteral("Annie %1").arg(++round));
        state.ResumeTiming();
        if (!editor.done())
            qFatal("The friend could not be saved");
        store.settle();
    }
}
BENCHMARK(BM_DoneOnEditedFriend)->Unit(benchmark::kMillisecond);

} // namespace
