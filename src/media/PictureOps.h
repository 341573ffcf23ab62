#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

class QIODevice;

// The picture operations behind every friend photo and group cover: decoding stored or
// picked data into an upright picture, reducing it, and encoding it as JPEG.
//
// Sizes are in points: a picture's size in points is its pixel size divided by its device
// pixel ratio. A reduced picture is drawn at a scale factor (pixels per point) and carries
// that factor as its device pixel ratio; callers pass the display's, displayScale().

// The main screen's scale factor (its device pixel ratio); 1 where there is no screen.
qreal displayScale();

// The pixel size of `points` reduced so that its longer side is exactly `limit` points and
// drawn at `scale`, keeping the proportions; an invalid size when `points` already fits
// within `limit` both ways (a picture is never enlarged) or when nothing can be drawn.
QSize downscaledPixelSize(QSizeF points, qreal limit, qreal scale);

// `image` reduced so that its longer side is exactly `limit` points, drawn at `scale` with
// smoothing; its transparency is kept. A picture no larger than `limit` either way is
// returned itself. A null picture when there is nothing to draw or drawing fails.
QImage downscaledImage(const QImage &image, qreal limit, qreal scale = displayScale());

// The outcome of decoding: an up-oriented picture, or why there is none, in words for the
// user.
struct PictureDecoding
{
    QImage image;
    QString problem;
};

// Decoding refuses pictures whose decoded pixels would need more than this many megabytes.
inline constexpr int kDecodeLimitMegabytes = 256;

// Decodes a picture into one whose pixels are upright, for all eight orientations a camera
// may record (mirrored ones included), with the width and height it is displayed at.
// Data that is not a picture, a damaged picture and one too large to decode within
// kDecodeLimitMegabytes give a problem instead.
PictureDecoding decodeUpright(QIODevice *device);
PictureDecoding decodeUpright(const QByteArray &data);

// As decodeUpright, reduced as downscaledImage(picture, limit, scale) would reduce it, but
// reduced inside the decoder where the format allows (JPEG decodes at 1/8 steps) and then
// smoothed to the exact size, which saves most of the time and memory of a full decode.
PictureDecoding decodeUpright(QIODevice *device, qreal limit, qreal scale);
PictureDecoding decodeUpright(const QByteArray &data, qreal limit, qreal scale);

// The upright picture of `data` at full size, or a null picture when `data` is not a
// decodable picture.
QImage uprightImage(const QByteArray &data);

// The size the picture of `data` is shown at (upright), read from its header alone, without
// decoding; an invalid size when `data` declares none.
QSize uprightSize(const QByteArray &data);

// `image` as JPEG data at `quality` (0 lowest to 1 highest). JPEG has no transparency:
// transparent parts come out as if laid over black. Empty for a null picture.
QByteArray jpegData(const QImage &image, qreal quality);
