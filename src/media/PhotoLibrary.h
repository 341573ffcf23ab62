#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The photo library on this platform: the system file dialog, opened on the user's Pictures
// folder (the home folder while there is none) and showing the picture files that can be
// decoded.
class PhotoLibrary : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl folder READ folder CONSTANT)
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)

public:
    using QObject::QObject;

    static QUrl folder();
    // One filter naming every decodable format's suffix in lower and upper case, as
    // cameras often write "IMG_0001.JPG", and those of the photo formats that can't be
    // decoded yet, so that picking one says so.
    static QStringList nameFilters();
};
