#pragma once

#include <QString>
#include <QUrl>
#include <optional>

class ManagedObject;
struct EntitySchema;

// The address under which a record's stored picture is shown in QML: the asynchronous image
// provider "stored" reads the picture from the store file and decodes it off the GUI thread.
// `image://stored/<Entity>/<row>/<large|thumbnail>?v=<generation>`; the generation changes
// whenever a save changes the picture, so the image cache never shows a picture that was replaced.
struct StoredPictureAddress
{
    const EntitySchema *schema = nullptr;
    qint64 row = 0;
    bool thumbnail = false;

    // Empty while the record has never been saved (nothing of it is stored yet).
    static QUrl of(const ManagedObject &record, bool thumbnail);
    // The address an image provider is handed (the part after `image://stored/`), or nothing
    // when it names no picture.
    static std::optional<StoredPictureAddress> parse(const QString &id);
};
