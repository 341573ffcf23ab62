/*
 * Makes the stored JPEGs and the circular cut; a thumbnail is reduced while decoding, then goes
 * through the same jpeg() as other pictures, at the same display scale.
 */
#include "media/StoredPhoto.h"

#include "media/StoredPictures.h"

namespace storedphoto {

namespace {
QByteArray thumbnailOf(const QByteArray &picture, Kind kind)
{
    return jpeg(decodeUpright(picture, kind.points, displayScale()).image, kind);
}
} // namespace

QByteArray jpeg(const QImage &picture, Kind kind, qreal scale)
{
    return jpegData(downscaledImage(picture, kind.points, scale), kind.quality);
}

QImage circle(const QImage &picture, QSize pixels)
{
    if (picture.isNull() || pixels.isEmpty())
        return {};
    // Half the shorter side as radius: 80x80 gets 40, a circle, and 200x100 gets 50, a pill.
    return StoredPictures::frame(picture, pixels, qMin(pixels.width(), pixels.height()) / 2.0, StoredPictures::Fill);
}

QByteArray friendThumbnail(const QByteArray &photo)
{
    return thumbnailOf(photo, kFriendThumbnail);
}

QByteArray groupThumbnail(const QByteArray &cover)
{
    return thumbnailOf(cover, kGroupThumbnail);
}

} // namespace storedphoto
