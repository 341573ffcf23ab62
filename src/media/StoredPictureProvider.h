#pragma once

#include <QQuickAsyncImageProvider>
#include <QThreadPool>

// Shows stored pictures in QML without blocking the GUI thread: `image://stored/...`
// (StoredPictureAddress) is read from the store file over a read-only connection of its own
// and decoded on a worker thread, reduced in the decoder to the Image's `sourceSize` (enough
// to cover it). A record without that picture, or a picture that doesn't decode, is an error
// response: the Image's status tells QML to show its placeholder.
class StoredPictureProvider : public QQuickAsyncImageProvider
{
public:
    explicit StoredPictureProvider(QString storePath);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    QString m_storePath;
    QThreadPool m_workers;
};
