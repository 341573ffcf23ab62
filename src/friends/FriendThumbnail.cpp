#include "friends/FriendThumbnail.h"

#include "media/PictureOps.h"

namespace {
// The form's thumbnail: longer side 50 points, JPEG quality 0.7.
constexpr qreal kThumbnailPoints = 50;
constexpr qreal kThumbnailQuality = 0.7;
} // namespace

QByteArray friendThumbnail(const QByteArray &photo)
{
    return jpegData(decodeUpright(photo, kThumbnailPoints, displayScale()).image, kThumbnailQuality);
}
