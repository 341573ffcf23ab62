#pragma once

#include "media/PictureOps.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

// How a picked picture is kept in the store: each stored picture is the picture reduced to
// a longest side in points and encoded as JPEG at a quality, and a friend's photo is shown
// cut to a circle. Every screen, benchmark and sample that makes a stored picture uses these.
namespace storedphoto {

struct Kind
{
    qreal points;  // longest side at most
    qreal quality; // JPEG, 0 lowest to 1 highest
};

inline constexpr Kind kFriendPhoto{200, 0.7};
inline constexpr Kind kFriendThumbnail{50, 0.7};
inline constexpr Kind kGroupCover{400, 0.6};
inline constexpr Kind kGroupThumbnail{100, 0.7};

// `picture` as stored for `kind`, drawn at `scale`; empty for a null picture.
QByteArray jpeg(const QImage &picture, Kind kind, qreal scale = displayScale());

// `picture` filling `pixels` (cut to it, centred), transparent outside the circle (for a
// size that is not square, the rounded shape) that fits inside.
QImage circle(const QImage &picture, QSize pixels);

// The thumbnail of a friend's photo that came from elsewhere (the sync), as the friend form
// makes it. Empty when `photo` is no picture.
QByteArray friendThumbnail(const QByteArray &photo);
// The same for a group's cover.
QByteArray groupThumbnail(const QByteArray &cover);

} // namespace storedphoto
