/*
 * Keeps one table from QML engine to environment: publish() fills it, and create() reads it when
 * QML asks for the singleton. publish() has to run before QML is loaded, because create() only
 * looks up and makes nothing. The table owns neither side.
 */
#include "shell/AppEnvironment.h"

#include "media/PictureFileProvider.h"
#include "media/StoredPictureProvider.h"
#include "friends/AddressBookPhotoProvider.h"

#include <QHash>
#include <QQmlEngine>

namespace {
QHash<QQmlEngine *, AppEnvironment *> &published()
{
    static QHash<QQmlEngine *, AppEnvironment *> environments;
    return environments;
}
} // namespace

AppEnvironment::AppEnvironment(const Services &services, QObject *parent) : QObject(parent), m_services(services)
{
}

void AppEnvironment::publish(QQmlEngine &engine, AppEnvironment &environment)
{
    published().insert(&engine, &environment);
    // Stored pictures in lists decode off the GUI thread (record.pictureAddress).
    engine.addImageProvider(QStringLiteral("stored"),
                            new StoredPictureProvider(environment.viewContext()->storePath()));
    // So do the contact picker's photos (AddressBookFilterModel's photoAddress).
    engine.addImageProvider(QStringLiteral("addressbook"), new AddressBookPhotoProvider);
    // And the picture grid's thumbnails (PictureFolderModel's thumbnail).
    engine.addImageProvider(QStringLiteral("picturefile"), new PictureFileProvider);
    // Whichever of the two dies first takes the entry out, so the table is not left holding a
    // dangling pointer to either.
    QObject::connect(&engine, &QObject::destroyed, [engine = &engine] { published().remove(engine); });
    QObject::connect(&environment, &QObject::destroyed, [engine = &engine] { published().remove(engine); });
}

AppEnvironment *AppEnvironment::create(QQmlEngine *engine, QJSEngine *)
{
    AppEnvironment *environment = published().value(engine);
    Q_ASSERT_X(environment, "AppEnvironment", "publish() the environment before loading QML");
    // Without this the engine would own the singleton it gets from create() and delete it, though
    // the caller of publish() keeps ownership.
    QQmlEngine::setObjectOwnership(environment, QQmlEngine::CppOwnership);
    return environment;
}
