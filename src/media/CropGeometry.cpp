/*
 * Computes where a picture lies under a fixed crop frame, and cuts out the result. Panning and
 * zooming build a new crop in picture pixels, clamped() fits it into the picture and setCrop()
 * stores it; zoom and picture position are worked out from it on demand. A new shape or picture
 * size starts over through reset(), because the old crop would have the wrong proportions or
 * bounds.
 */
#include "media/CropGeometry.h"

#include <QPainter>

CropGeometry::CropGeometry(QObject *parent) : QObject(parent)
{
}

void CropGeometry::setShape(Shape shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    emit shapeChanged();
    reset();
}

void CropGeometry::setImageSize(QSizeF size)
{
    if (size == m_imageSize)
        return;
    m_imageSize = size;
    emit imageSizeChanged();
    reset();
}

void CropGeometry::setViewSize(QSizeF size)
{
    if (size == m_viewSize)
        return;
    m_viewSize = size;
    emit viewSizeChanged();
    emit geometryChanged();
}

QRectF CropGeometry::frameRect() const
{
    const QSizeF room = m_viewSize - QSizeF(2 * kFrameMargin, 2 * kFrameMargin);
    if (room.isEmpty())
        return {};
    // A 432 x 332 view leaves 400 x 300: a circle's frame is 300 x 300 at (66, 16), a cover's 400
    // wide and about 210.5 high.
    const QSizeF size = room.width() / room.height() > aspect() ? QSizeF(room.height() * aspect(), room.height())
                                                                : QSizeF(room.width(), room.width() / aspect());
    return {QPointF((m_viewSize.width() - size.width()) / 2, (m_viewSize.height() - size.height()) / 2), size};
}

qreal CropGeometry::zoom() const
{
    const QRectF frame = frameRect();
    return frame.isEmpty() || m_crop.isEmpty() ? 0 : frame.width() / m_crop.width();
}

qreal CropGeometry::minimumZoom() const
{
    const QRectF frame = frameRect();
    const QSizeF largest = largestCrop();
    return frame.isEmpty() || largest.isEmpty() ? 0 : frame.width() / largest.width();
}

QRectF CropGeometry::imageRect() const
{
    const qreal scale = zoom();
    if (scale == 0)
        return {};
    // With that circle frame, a 2000 x 1500 picture cropped to 1500 x 1500 at (250, 0) has zoom
    // 0.2 and is drawn 400 x 300 at (66 - 50, 16).
    return {frameRect().topLeft() - m_crop.topLeft() * scale, m_imageSize * scale};
}

QSizeF CropGeometry::largestCrop() const
{
    if (m_imageSize.isEmpty())
        return {};
    const qreal width = m_imageSize.width();
    const qreal height = m_imageSize.height();
    return width / height > aspect() ? QSizeF(height * aspect(), height) : QSizeF(width, width / aspect());
}

QRectF CropGeometry::clamped(QRectF crop) const
{
    const QSizeF largest = largestCrop();
    if (largest.isEmpty())
        return {};
    const qreal width = qBound(largest.width() / kMaximumZoom, crop.width(), largest.width());
    // The largest size is taken as it is: recomputing its height could round to just above the
    // picture's, and the upper limit for y would fall below zero.
    const QSizeF size = width == largest.width() ? largest : QSizeF(width, width / aspect());
    const QPointF centre = crop.center();
    const qreal x = qBound(0.0, centre.x() - size.width() / 2, m_imageSize.width() - size.width());
    const qreal y = qBound(0.0, centre.y() - size.height() / 2, m_imageSize.height() - size.height());
    return {QPointF(x, y), size};
}

void CropGeometry::setCrop(QRectF crop)
{
    if (crop == m_crop)
        return;
    m_crop = crop;
    emit geometryChanged();
}

void CropGeometry::reset()
{
    const QSizeF largest = largestCrop();
    m_crop = largest.isEmpty()
        ? QRectF()
        : QRectF(QPointF((m_imageSize.width() - largest.width()) / 2, (m_imageSize.height() - largest.height()) / 2),
                 largest);
    emit geometryChanged();
}

void CropGeometry::panBy(qreal dx, qreal dy)
{
    const qreal scale = zoom();
    if (scale == 0)
        return;
    // Dragging the picture right shows more of its left side, hence the minus: 30 points at zoom
    // 0.2 move the crop 150 pixels left.
    setCrop(clamped(m_crop.translated(-dx / scale, -dy / scale)));
}

void CropGeometry::zoomBy(qreal factor, QPointF anchor)
{
    const qreal scale = zoom();
    // Written as a negation so that NaN is refused too.
    if (scale == 0 || !(factor > 0))
        return;
    const QSizeF largest = largestCrop();
    // Limited before the start is worked out, so that zooming further at a limit does not shift
    // the picture.
    const qreal width = qBound(largest.width() / kMaximumZoom, m_crop.width() / factor, largest.width());
    // The picture point under the anchor, and where the crop must start to keep it there.
    const QPointF fromFrame = anchor - frameRect().topLeft();
    const QPointF picturePoint = m_crop.topLeft() + fromFrame / scale;
    // At zoom 0.2, factor 2 halves a 1500 pixel crop at x 250; an anchor 100 points into the frame
    // is on pixel 750, so the new crop starts at 750 - 250 = 500.
    const QPointF topLeft = picturePoint - fromFrame * (width / m_crop.width()) / scale;
    setCrop(clamped(QRectF(topLeft, QSizeF(width, width / aspect()))));
}

QImage CropGeometry::croppedImage(const QImage &source) const
{
    if (source.isNull() || m_crop.isEmpty())
        return {};
    // A cover's height is a multiple of ten so that its width is exactly 1.9 times it.
    const int coverHeight = qMax(10, qRound(m_crop.height() / 10) * 10);
    // A cover crop 1503 high becomes 2850 x 1500; a tiny one still gives 19 x 10.
    const QSize size = m_shape == Cover ? QSize(qRound(coverHeight * kCoverAspect), coverHeight)
                                        : QSize(qMax(1, qRound(m_crop.width())), qMax(1, qRound(m_crop.width())));
    const QRectF target(QPointF(0, 0), size);

    // An opaque picture crops to an opaque one; the circle brings its own transparency.
    QImage crop(size, source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    crop.fill(Qt::transparent);
    {
        // Scoped so that painting on the crop has ended before it is returned or becomes a brush.
        QPainter painter(&crop);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, source, m_crop);
    }
    if (m_shape == Cover)
        return crop;

    QImage circle(size, QImage::Format_ARGB32_Premultiplied);
    circle.fill(Qt::transparent);
    QPainter painter(&circle);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(crop);
    painter.drawEllipse(target);
    return circle;
}
