#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QThreadPool>
#include <functional>
#include <memory>

// An asynchronous image provider whose pictures are read and decoded on two worker threads,
// upright and reduced in the decoder only as far as they still cover the Image's
// `sourceSize` (whole when it has none), so a list costs its thumbnails' memory whatever
// the pictures' sizes. Each provider only says where an address's bytes come from and what
// it makes of the decoded picture. No bytes, or bytes that are no picture, are an error
// response: the Image's status tells QML to show its placeholder.
class PictureProvider : public QQuickAsyncImageProvider
{
public:
    PictureProvider();

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) final;

protected:
    // What the workers do for one address. Both run on a worker, and hold copies of what
    // they need: the provider may be gone by then.
    struct Source
    {
        // The picture file's bytes, opened for reading as far as the decoder needs (bytes()
        // for those at hand), or why there are none.
        std::function<Result<std::unique_ptr<QIODevice>>()> open;
        // The decoded picture made into exactly the requested size (a cut, a frame); none
        // shows it as decoded. Not called for a request without a size.
        std::function<QImage(const QImage &decoded, QSize requestedSize)> shape;
        // A failure is answered with no picture and no error: the Image is then Ready with an
        // implicit size of 0, without the warning Image prints for every error (a grid of a
        // folder's files, where some may not decode).
        bool quietFailures = false;
    };
    // Bytes at hand, to be read as a picture file; none are "No picture".
    static Result<std::unique_ptr<QIODevice>> bytes(QByteArray data);
    // Called on the GUI thread for every request.
    virtual Source source(const QString &id) const = 0;

private:
    QThreadPool m_workers;
};
