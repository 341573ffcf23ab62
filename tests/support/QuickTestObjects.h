#pragma once

#include "platform/notifications/NotificationCenter.h"
#include "store/PersistenceController.h"
#include "support/MapFixture.h"
#include "support/RecordingUrlHandOff.h"
#include "support/StoreLock.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <memory>

class ContactEntity;
class GroupEntity;

// Which of the app's screens a QML test laid out (see support/ShownTypes.h).
class TestScreens : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The screens a window of the app shows inside it: pages, sheets and pickers; the
    // top-level windows (…Window) stand alone.
    Q_INVOKABLE QStringList screensInTheWindow() const;
    // The QML types shown from `root` on, bases included.
    Q_INVOKABLE QStringList typesUnder(QObject *root) const;
};

// Lets QML tests arrange the store: start empty, add groups.
class TestStoreHelper : public QObject
{
    Q_OBJECT

public:
    explicit TestStoreHelper(PersistenceController &persistence) : m_persistence(persistence) {}

    Q_INVOKABLE void reset();
    Q_INVOKABLE GroupEntity *addGroup(const QString &name, const QString &color, int order);
    Q_INVOKABLE int groupCount() const;
    // A saved friend without a group; an invalid `birthday` leaves it without one.
    Q_INVOKABLE ContactEntity *addFriendNamed(const QString &name, const QDateTime &birthday);
    // A saved friend named `name` in `group` (none: without a group), with a fresh id.
    Q_INVOKABLE ContactEntity *addFriend(GroupEntity *group, const QString &name);
    // Saves what the test changed on records; false when the save failed.
    Q_INVOKABLE bool save();
    // Keeps `theirs` (field name to value) beside `contact` as the values another device gave
    // those fields, as a sync that met both devices' changes keeps them.
    Q_INVOKABLE bool keepFromAnotherDevice(ContactEntity *contact, const QVariantMap &theirs);
    // Every friend in the store's main context.
    Q_INVOKABLE QVariantList friends() const;
    // While locked, another program holds the store's write lock, so every save fails.
    Q_INVOKABLE void setLocked(bool locked);

private:
    PersistenceController &m_persistence;
    std::unique_ptr<StoreLock> m_lock;
};

// Writes picture files of the test's own making into a folder and reads the pictures the
// screens hand back.
class TestPictureFiles : public QObject
{
    Q_OBJECT

public:
    explicit TestPictureFiles(QString folder) : m_folder(std::move(folder)) {}

    // A JPEG of the four quadrants, width x height as shown, stored turned as a camera
    // would for the EXIF orientation `orientation`.
    Q_INVOKABLE QUrl writeJpeg(const QString &name, int width, int height, int orientation) const;
    Q_INVOKABLE QImage quadrants(int width, int height) const;
    Q_INVOKABLE QUrl writeText(const QString &name, const QString &text) const;
    Q_INVOKABLE QUrl writePngDeclaring(const QString &name, int width, int height) const;

    // Pictures handed back to QML are QImages inside a variant.
    Q_INVOKABLE bool isPicture(const QVariant &value) const;
    Q_INVOKABLE QSize sizeOf(const QVariant &image) const;
    Q_INVOKABLE int alphaAt(const QVariant &image, int x, int y) const;
    // Which quadrant's colour the pixel has: "top left", ..., or "" for none.
    Q_INVOKABLE QString quadrantAt(const QVariant &image, int x, int y) const;

private:
    QUrl write(const QString &name, const QByteArray &bytes) const;

    QString m_folder;
};

// The notification centre the screens schedule into, over a file of the test's own: what
// is pending there, and what the person answered about notifications.
class TestNotifications : public QObject
{
    Q_OBJECT

public:
    TestNotifications(NotificationCenter &center, QString settingsFile)
        : m_center(center), m_settingsFile(std::move(settingsFile))
    {
    }

    // The identifiers pending in the centre's file, sorted.
    Q_INVOKABLE QStringList pendingIdentifiers() const;
    // "notDetermined", "denied", "authorized", ...
    Q_INVOKABLE void setAuthorization(const QString &status) const;
    Q_INVOKABLE bool isAskingPermission() const { return m_center.isAskingPermission(); }

private:
    NotificationCenter &m_center;
    QString m_settingsFile;
};

// Makes stored notes and reads the notes the note components hand back.
class TestNotes : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A stored note without styling.
    Q_INVOKABLE QVariant plainNote(const QString &text) const;
    // A stored note with bold, another font, italic, underline and a colour over parts of it.
    Q_INVOKABLE QVariant styledNote(const QString &text) const;
    // The characters of a note handed back; null for anything that is not a note.
    Q_INVOKABLE QString textOf(const QVariant &note) const;
    // Whether a note handed back carries exactly the uniform note style.
    Q_INVOKABLE bool isUniform(const QVariant &note) const;
};

// The program's map services over a local stand-in server whose answers a test can spoil.
class TestMaps : public QObject
{
    Q_OBJECT
    Q_PROPERTY(MapServices *services READ services CONSTANT)
    Q_PROPERTY(bool geocoderFails READ geocoderFails WRITE setGeocoderFails)
    Q_PROPERTY(int tileDelay READ tileDelay WRITE setTileDelay)

public:
    MapServices *services() { return m_maps.services.get(); }
    bool geocoderFails() const { return m_maps.geocoderFault != MapFixture::Fault::None; }
    void setGeocoderFails(bool fails);
    int tileDelay() const { return int(m_maps.tileDelay.count()); }
    void setTileDelay(int milliseconds) { m_maps.tileDelay = std::chrono::milliseconds(milliseconds); }

    Q_INVOKABLE int requestCount() const { return m_maps.server.requestCount(); }
    Q_INVOKABLE int searchCount() const;
    Q_INVOKABLE void reset();

private:
    MapFixture m_maps{std::chrono::milliseconds(3000)};
};

// The apps on the device as QML tests see them: what was handed off, and which schemes an
// app takes.
class TestApps : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList takenSchemes READ takenSchemes WRITE setTakenSchemes)

public:
    QStringList takenSchemes() const { return QStringList(handOff.takenSchemes.begin(), handOff.takenSchemes.end()); }
    void setTakenSchemes(const QStringList &schemes)
    {
        handOff.takenSchemes = QSet<QString>(schemes.begin(), schemes.end());
    }
    // Every address handed off so far, encoded, oldest first.
    Q_INVOKABLE QStringList opened() const;
    Q_INVOKABLE void clear() { handOff.opened.clear(); }

    RecordingUrlHandOff handOff;
};
