#pragma once

#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QImage>
#include <QList>
#include <QSize>

// Pictures that tests and benchmarks make for themselves, so none depends on a file.
namespace testpictures {

// Four quadrants in distinct colours, so that every turn and mirroring shows.
inline const QColor kTopLeft = QColor(220, 30, 30);
inline const QColor kTopRight = QColor(30, 200, 30);
inline const QColor kBottomLeft = QColor(30, 30, 220);
inline const QColor kBottomRight = QColor(230, 210, 20);
QImage quadrants(QSize size);

// A photo-like picture: smooth gradients, hard edges and fine detail.
QImage scene(QSize size);

// `image` with the grain of a camera sensor: each channel of each pixel moved by up to
// `amplitude` either way, the same on every run.
QImage withGrain(const QImage &image, int amplitude);

// `image` encoded as JPEG (quality 0..100) or PNG.
QByteArray jpeg(const QImage &image, int quality = 95);
QByteArray png(const QImage &image);

// The pixels a camera stores for a scene that shows as `upright` once the EXIF orientation
// `orientation` (1 to 8) is applied: for 5 to 8 the stored width and height are swapped.
QImage storedForOrientation(const QImage &upright, int orientation);

// `jpegData` with an EXIF APP1 segment right after the start marker holding one tag,
// Orientation = `orientation`, written in `byteOrder`.
QByteArray withOrientation(const QByteArray &jpegData, int orientation,
                           QDataStream::ByteOrder byteOrder = QDataStream::BigEndian);

// `jpegData` with the width and height of its frame header replaced.
QByteArray withDeclaredJpegSize(const QByteArray &jpegData, QSize size);
// A PNG file whose header declares `size` but whose data holds only a few bytes of pixels.
QByteArray pngDeclaring(QSize size);

// `image` as progressive JPEG (optimised Huffman tables, as libjpeg writes progressive files).
QByteArray progressiveJpeg(const QImage &image, int quality = 90);

// The start of an ISO base media file (HEIF, AVIF, MP4 ...): its "ftyp" box naming
// `majorBrand` and `compatibleBrands` (four characters each), then filler as if boxes
// followed.
QByteArray isoMediaFile(const QByteArray &majorBrand, const QList<QByteArray> &compatibleBrands);

} // namespace testpictures
