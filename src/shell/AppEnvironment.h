#pragma once

#include "common/Settings.h"
#include "platform/HandOffs.h"
#include "platform/maps/MapServices.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationService.h"
#include "shell/Kithbook_2App.h"
#include "store/BackupService.h"
#include "store/ObjectContext.h"
#include "sync/SyncService.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The program's long-lived objects as every screen reads them: the store's main context,
// the settings, the notification centre and the application entry. They are made once
// (by main.cpp, or by a test), published to a QML engine once, and read in QML as
// `AppEnvironment.viewContext`, `AppEnvironment.settings`, ... Screens never pass them down.
class AppEnvironment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ObjectContext *viewContext READ viewContext CONSTANT)
    Q_PROPERTY(Settings *settings READ settings CONSTANT)
    Q_PROPERTY(NotificationCenter *notificationCenter READ notificationCenter CONSTANT)
    Q_PROPERTY(NotificationService *reminders READ reminders CONSTANT)
    Q_PROPERTY(Kithbook_2App *app READ app CONSTANT)
    Q_PROPERTY(MapServices *mapServices READ mapServices CONSTANT)
    Q_PROPERTY(HandOffs *handOffs READ handOffs CONSTANT)
    Q_PROPERTY(BackupService *backups READ backups CONSTANT)
    Q_PROPERTY(SyncService *sync READ sync CONSTANT)

public:
    struct Services
    {
        ObjectContext *viewContext = nullptr;
        Settings *settings = nullptr;
        NotificationCenter *notificationCenter = nullptr; // none where a test needs none
        Kithbook_2App *app = nullptr;
        MapServices *mapServices = nullptr;       // none where a test needs none
        HandOffs *handOffs = nullptr;             // calls, mail, maps, messages to other apps
        BackupService *backups = nullptr;         // none where a test needs none
        NotificationService *reminders = nullptr; // over the centre; none where a test needs none
        SyncService *sync = nullptr;              // none where a test needs none
    };

    explicit AppEnvironment(const Services &services, QObject *parent = nullptr);

    // Makes `environment` the one that QML in `engine` reads. The caller keeps ownership.
    static void publish(QQmlEngine &engine, AppEnvironment &environment);
    // QML's way in: the environment published to `engine`.
    static AppEnvironment *create(QQmlEngine *engine, QJSEngine *);

    ObjectContext *viewContext() const { return m_services.viewContext; }
    Settings *settings() const { return m_services.settings; }
    NotificationCenter *notificationCenter() const { return m_services.notificationCenter; }
    NotificationService *reminders() const { return m_services.reminders; }
    Kithbook_2App *app() const { return m_services.app; }
    MapServices *mapServices() const { return m_services.mapServices; }
    HandOffs *handOffs() const { return m_services.handOffs; }
    BackupService *backups() const { return m_services.backups; }
    SyncService *sync() const { return m_services.sync; }

private:
    Services m_services;
};
