#pragma once

#include <QImage>
#include <QQuickImageResponse>
#include <QSize>
#include <QString>
#include <functional>

class QIODevice;
class QThreadPool;

// A picture decoded for an image provider, or why there is none.
struct DecodedPicture
{
    QImage image;
    QString error;
};

// The upright picture of `data`, reduced in the decoder only as far as it still covers
// `size` whichever way it is turned (not reduced when `size` is empty); the error says why
// when `data` is no picture.
DecodedPicture decodeCovering(const QByteArray &data, const QSize &size);
// The same, read from `device` as far as the decoder needs.
DecodedPicture decodeCovering(QIODevice *device, const QSize &size);

// An image provider's answer that `decode` makes on one of `workers`. The engine may drop
// the response (a row scrolled away) while its worker waits or runs: a worker that has not
// started yet then does nothing, and a result nobody waits for any more is thrown away.
QQuickImageResponse *pictureResponse(QThreadPool &workers, std::function<DecodedPicture()> decode);
