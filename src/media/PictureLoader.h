#pragma once

#include "media/PictureOps.h"

#include <QImage>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

template <typename T>
class QFuture;
template <typename T>
class QFutureWatcher;

// Decodes a picked photo or reduces a taken one away from the main thread, so that a large
// photo never holds up the interface, and hands the result back on the main thread. The
// picture is made upright and reduced to at most kLongestSide pixels on its longer side:
// enough for any crop the cropping view makes, while a 50-megapixel photo stays a few
// megabytes. A new load, or cancel(), drops any result still to come.
class PictureLoader : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    static constexpr int kLongestSide = 2048;

    explicit PictureLoader(QObject *parent = nullptr);

    bool busy() const { return m_watcher != nullptr; }

    Q_INVOKABLE void loadFile(const QUrl &file);
    Q_INVOKABLE void loadImage(const QImage &image);
    Q_INVOKABLE void cancel();

signals:
    void loaded(const QImage &image);
    void failed(const QString &problem);
    void busyChanged();

private:
    void start(const QFuture<PictureDecoding> &future);

    QFutureWatcher<PictureDecoding> *m_watcher = nullptr;
};
