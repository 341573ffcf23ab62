/*
 * Carries the QML registration of classes defined elsewhere. Each struct is an empty gadget:
 * Q_GADGET lets moc see it without making it a QObject, and QML_FOREIGN turns the registration
 * from the struct to the class it names. QML_NAMED_ELEMENT then sets the name QML uses, so the
 * struct's own name does not show there, and the text in QML_UNCREATABLE is the error QML reports
 * when it tries to make one.
 */
#pragma once

// The logic library knows nothing of QML. These declarations make its types known to the
// screens' QML module under their own names, so QML can name them in properties and
// signal arguments; none of them is made from QML.

#include "common/Settings.h"
#include "platform/HandOffs.h"
#include "platform/maps/MapServices.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/NotificationDelegate.h"
#include "reminders/NotificationService.h"
#include "store/BackupService.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/LiveFetchModel.h"
#include "store/ManagedObject.h"
#include "store/ObjectContext.h"
#include "sync/SyncService.h"

#include <QtQml/qqmlregistration.h>

struct ManagedObjectForQml
{
    Q_GADGET
    QML_FOREIGN(ManagedObject)
    QML_NAMED_ELEMENT(ManagedObject)
    QML_UNCREATABLE("Records are made by their context")
};

// Navigation's openGroup() and addFriend() take this type and pass it on in their signals, so a
// QML handler can declare its argument by this name.
struct GroupEntityForQml
{
    Q_GADGET
    QML_FOREIGN(GroupEntity)
    QML_NAMED_ELEMENT(GroupEntity)
    QML_UNCREATABLE("Groups are made by the context")
};

struct ContactEntityForQml
{
    Q_GADGET
    QML_FOREIGN(ContactEntity)
    QML_NAMED_ELEMENT(ContactEntity)
    QML_UNCREATABLE("Friends are made by the context")
};

// The property that hands it out is called `reminders`, so QML reads it by that word and declares
// its type by this one.
struct NotificationServiceForQml
{
    Q_GADGET
    QML_FOREIGN(NotificationService)
    QML_NAMED_ELEMENT(NotificationService)
    QML_UNCREATABLE("The program has one, published as AppEnvironment.reminders")
};

struct ObjectContextForQml
{
    Q_GADGET
    QML_FOREIGN(ObjectContext)
    QML_NAMED_ELEMENT(ObjectContext)
    QML_UNCREATABLE("The context belongs to the store")
};

// None of the headers above is named after this class, so its definition arrives through one of
// the others; removing an include that seems unrelated can break this struct.
struct RecordListModelForQml
{
    Q_GADGET
    QML_FOREIGN(RecordListModel)
    QML_NAMED_ELEMENT(RecordListModel)
    QML_UNCREATABLE("Made by the view model that owns the list")
};

struct LiveFetchModelForQml
{
    Q_GADGET
    QML_FOREIGN(LiveFetchModel)
    QML_NAMED_ELEMENT(LiveFetchModel)
    QML_UNCREATABLE("Made by the view model that owns the list")
};

// OnboardingViewModel has a required property of this type, which a screen can fill from
// AppEnvironment.settings.
struct SettingsForQml
{
    Q_GADGET
    QML_FOREIGN(Settings)
    QML_NAMED_ELEMENT(Settings)
    QML_UNCREATABLE("The program's one Settings is published to QML")
};

struct MapServicesForQml
{
    Q_GADGET
    QML_FOREIGN(MapServices)
    QML_NAMED_ELEMENT(MapServices)
    QML_UNCREATABLE("The program's map services are published to QML")
};

struct NotificationCenterForQml
{
    Q_GADGET
    QML_FOREIGN(NotificationCenter)
    QML_NAMED_ELEMENT(NotificationCenter)
    QML_UNCREATABLE("The program's one NotificationCenter is published to QML")
};

struct NotificationDelegateForQml
{
    Q_GADGET
    QML_FOREIGN(NotificationDelegate)
    QML_NAMED_ELEMENT(NotificationDelegate)
    QML_UNCREATABLE("The program's one NotificationDelegate is published to QML")
};

struct BackupServiceForQml
{
    Q_GADGET
    QML_FOREIGN(BackupService)
    QML_NAMED_ELEMENT(BackupService)
    QML_UNCREATABLE("The store's backups are published to QML")
};

struct HandOffsForQml
{
    Q_GADGET
    QML_FOREIGN(HandOffs)
    QML_NAMED_ELEMENT(HandOffs)
    QML_UNCREATABLE("The program's hand-offs are published to QML")
};

// AppEnvironment::Services leaves this pointer null unless one is supplied, so QML that reads it
// has to allow for null.
struct SyncServiceForQml
{
    Q_GADGET
    QML_FOREIGN(SyncService)
    QML_NAMED_ELEMENT(SyncService)
    QML_UNCREATABLE("The program has one, published as AppEnvironment.sync")
};
