#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSizeF>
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

    // The upright picture of `data`, reduced to at most `maxPoints` on its longer side
    // (0: not reduced), drawn into `frame` points — stretched, or filling it and cut to it —
    // with corners rounded by `cornerRadius`. A null picture when `data` is no picture.
    Q_INVOKABLE QImage framed(const QByteArray &data, qreal maxPoints, QSizeF frame, qreal cornerRadius, Fit fit) const;

    // A stored picture's address (record.pictureAddress) asking the image provider for the
    // picture drawn as `framed` draws it, into the Image's sourceSize. Empty stays empty.
    Q_INVOKABLE QUrl framedAddress(const QUrl &address, Fit fit, qreal cornerRadius) const;

    // `picture` stretched over `frame` points with its top corners rounded by `cornerRadius`:
    // a picture at the top of a rounded form section.
    Q_INVOKABLE QImage roundedTop(const QImage &picture, QSizeF frame, qreal cornerRadius) const;

    enum Corners { AllCorners, TopCorners };
    // `picture` drawn into `pixels`, stretched or filling it and cut to it, with its corners
    // (all, or the top two) rounded by `cornerRadius` pixels.
    static QImage frame(const QImage &picture, QSize pixels, qreal cornerRadius, Fit fit, Corners rounded = AllCorners);
};
