/*
 * Both loads run on the global thread pool and hand their future to start(), which ends in either
 * loaded or failed unless the load is dropped first. m_watcher stands for the one result still
 * wanted.
 */
#include "media/PictureLoader.h"

#include <QFile>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

PictureLoader::PictureLoader(QObject *parent) : QObject(parent)
{
}

void PictureLoader::loadFile(const QUrl &file)
{
    // An address that isn't local becomes an empty path, so it is reported through failed like an
    // unreadable file.
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    start(QtConcurrent::run([path] {
        QFile device(path);
        if (path.isEmpty() || !device.open(QIODevice::ReadOnly))
            return PictureDecoding{{}, tr("This file can't be read.")};
        return decodeUpright(&device, kLongestSide, 1.0);
    }));
}

void PictureLoader::loadImage(const QImage &image)
{
    start(QtConcurrent::run([image] {
        const QImage reduced = downscaledImage(image, kLongestSide, 1.0);
        return reduced.isNull() ? PictureDecoding{{}, tr("No picture was taken.")} : PictureDecoding{reduced, {}};
    }));
}

void PictureLoader::cancel()
{
    if (!m_watcher)
        return;
    m_watcher->disconnect(this);
    m_watcher->deleteLater(); // the decoding finishes on its own; its result is dropped
    m_watcher = nullptr;
    emit busyChanged();
}

void PictureLoader::start(const QFuture<PictureDecoding> &future)
{
    cancel();
    auto *watcher = new QFutureWatcher<PictureDecoding>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const PictureDecoding decoding = watcher->result();
        watcher->deleteLater();
        // Cleared before the signals, so that a handler sees busy as false and may start another
        // load.
        m_watcher = nullptr;
        emit busyChanged();
        if (decoding.image.isNull())
            emit failed(decoding.problem);
        else
            emit loaded(decoding.image);
    });
    // Set only after connecting, so that finished can't be missed.
    watcher->setFuture(future);
    m_watcher = watcher;
    emit busyChanged();
}
