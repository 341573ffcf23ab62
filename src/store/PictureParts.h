#pragma once

#include <QByteArray>

// Which of a record's two stored pictures a read fetches: a record reads both on first
// access, an export only the photos, a list only the thumbnails.
enum class PictureParts { Both, Large, Thumbnail };

// A record's stored pictures as read; what was not asked for, or is not stored, is null.
struct StoredPictureBytes
{
    QByteArray large;
    QByteArray thumbnail;
};
