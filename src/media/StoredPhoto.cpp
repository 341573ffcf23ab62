#include "media/StoredPhoto.h"

#include "media/StoredPictures.h"

namespace storedphoto {

QByteArray jpeg(const QImage &picture, Kind kind, qreal scale)
{
    return jpegData(downscaledImage(picture, kind.points, scale), kind.quality);
}

QImage circle(const QImage &picture, QSize pixels)
{
    if (picture.isNull() || pixels.isEmpty())
        return {};
    return StoredPictures::frame(picture, pixels, qMin(pixels.width(), pixels.height()) / 2.0, StoredPictures::Fill);
}

QByteArray friendThumbnail(const QByteArray &photo)
{
    return jpeg(decodeUpright(photo, kFriendThumbnail.points, displayScale()).image, kFriendThumbnail);
}

} // namespace storedphoto
