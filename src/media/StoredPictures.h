#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Stored pictures (covers, photos) made ready to show in a frame of a given size.
class StoredPictures : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Fit { Stretch, Fill };
    Q_ENUM(Fit)

    using QObject::QObject;

    // A stored picture's address (record.pictureAddress) asking the image provider for the
    // upright picture drawn into the Image's sourceSize — stretched, or filling it and cut
    // to it — with its corners rounded by `cornerRadius` pixels. Empty stays empty.
    Q_INVOKABLE QUrl framedAddress(const QUrl &address, Fit fit, qreal cornerRadius) const;

    // `picture` drawn into `pixels`, stretched or filling it and cut to it, with its corners
    // rounded by `cornerRadius` pixels.
    static QImage frame(const QImage &picture, QSize pixels, qreal cornerRadius, Fit fit);
};
