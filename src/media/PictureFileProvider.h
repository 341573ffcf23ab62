#pragma once

#include <QQuickAsyncImageProvider>
#include <QThreadPool>
#include <QUrl>

// The picture grid's thumbnails: `image://picturefile/...` (address()) is a picture file,
// read and decoded on a worker thread, upright and reduced in the decoder to what covers
// the Image's `sourceSize`, so a cell costs a thumbnail's memory whatever the photo's size.
// Only picture files are read: a regular file with a picture's name (PhotoLibrary), never a
// folder, a device or a pipe, whose read could hold a worker for ever. Anything else, and a
// picture that doesn't decode, is answered with no picture and no error, as an error would
// have Image print a warning for every such cell: the Image is then Ready with an implicit
// size of 0, and the grid shows its placeholder.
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
