#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The photo library on this platform: the picture files of the user's Pictures folder (the
// home folder while there is none) and of the folders the user goes to from there.
class PhotoLibrary : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl folder READ folder CONSTANT)

public:
    using QObject::QObject;

    static QUrl folder();
    // File name patterns of every decodable format, in lower and upper case, as cameras
    // often write "IMG_0001.JPG", and those of the photo formats that can't be decoded yet,
    // so that picking one says so.
    static QStringList picturePatterns();
    // Whether a file named `name` is one of those pictures, by its suffix in any case.
    static bool isPictureName(const QString &name);
};
