#pragma once

#include <QQuickAsyncImageProvider>
#include <QThreadPool>
#include <QUrl>

// The picture grid's thumbnails: `image://picturefile/...` (address()) is a picture file,
// read and decoded on a worker thread, upright and reduced in the decoder to what covers
// the Image's `sourceSize`, so a cell costs a thumbnail's memory whatever the photo's size.
// A file that isn't a picture is an error response: the Image's status tells QML to show
// its placeholder.
class PictureFileProvider : public QQuickAsyncImageProvider
{
public:
    PictureFileProvider();

    // The address of the file at `path`, which any character may be part of.
    static QUrl address(const QString &path);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    QThreadPool m_workers;
};
