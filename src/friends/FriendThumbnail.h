#pragma once

#include <QByteArray>

// The small copy of a friend's photo that lists show, made as the friend form makes it, for
// photos that come from elsewhere (the sync). Empty when `photo` is no picture.
QByteArray friendThumbnail(const QByteArray &photo);
