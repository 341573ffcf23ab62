#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// Where the cropping view shows its picture under the fixed crop frame, and the crop that
// results. The frame is a square for a friend photo (the picture is cut to the circle inside
// it) or a rectangle of 1.9 : 1 for a group cover, as large as the view allows within a
// margin. The picture is panned and zoomed under it but always covers the whole frame, and
// can be zoomed in until the frame shows a kMaximumZoom-th of what it shows when filled.
//
// The state is the crop itself, in picture pixels; everything the view draws follows from
// it, so a resized view keeps showing the same crop.
class CropGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Shape shape READ shape WRITE setShape NOTIFY shapeChanged)
    Q_PROPERTY(QSizeF imageSize READ imageSize WRITE setImageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY viewSizeChanged)
    Q_PROPERTY(QRectF frameRect READ frameRect NOTIFY geometryChanged)
    Q_PROPERTY(QRectF imageRect READ imageRect NOTIFY geometryChanged)
    Q_PROPERTY(QRectF cropRect READ cropRect NOTIFY geometryChanged)
    Q_PROPERTY(qreal zoom READ zoom NOTIFY geometryChanged)
    Q_PROPERTY(qreal minimumZoom READ minimumZoom NOTIFY geometryChanged)
    Q_PROPERTY(qreal maximumZoom READ maximumZoom NOTIFY geometryChanged)

public:
    enum Shape { Circle, Cover };
    Q_ENUM(Shape)

    static constexpr qreal kCoverAspect = 1.9;
    static constexpr qreal kFrameMargin = 16;
    static constexpr qreal kMaximumZoom = 8;
    // One press of an arrow key moves the picture this far (points); one of + or - zooms
    // by this factor, as one notch of a mouse wheel does.
    static constexpr qreal kKeyPanStep = 10;
    static constexpr qreal kZoomStep = 1.2;

    explicit CropGeometry(QObject *parent = nullptr);

    Shape shape() const { return m_shape; }
    void setShape(Shape shape);
    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(QSizeF size);
    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(QSizeF size);

    // Width divided by height of the frame and of every crop.
    qreal aspect() const { return m_shape == Cover ? kCoverAspect : 1.0; }
    // The crop frame in view coordinates; empty while the view is.
    QRectF frameRect() const;
    // Where the whole picture is drawn, in view coordinates.
    QRectF imageRect() const;
    // The part of the picture inside the frame, in picture pixels; empty without a picture.
    QRectF cropRect() const { return m_crop; }
    // View points per picture pixel; 0 without a picture or view.
    qreal zoom() const;
    qreal minimumZoom() const;
    qreal maximumZoom() const { return minimumZoom() * kMaximumZoom; }

    // The whole picture's largest centred part of the frame's shape, filling the frame.
    Q_INVOKABLE void reset();
    // Moves the picture by (dx, dy) view points, as far as it still covers the frame.
    Q_INVOKABLE void panBy(qreal dx, qreal dy);
    // Zooms by `factor` (above 1 is closer) within the limits, keeping the picture point
    // under `anchor` (view coordinates) where it is as far as the frame allows.
    Q_INVOKABLE void zoomBy(qreal factor, QPointF anchor);
    // A turn of the mouse wheel by `angleDelta` eighths of a degree (120 to a notch, less
    // on a smooth wheel or touchpad), zooming around `anchor` (view coordinates).
    Q_INVOKABLE void zoomByWheel(qreal angleDelta, QPointF anchor);
    // The keyboard's way: the arrow keys move the picture as a drag would, + and - zoom
    // around the frame's centre. False for any other key, which is left to others.
    Q_INVOKABLE bool stepByKey(int key);

    // The crop of `source` (a picture of imageSize): for a friend photo a square picture
    // cut to the inscribed circle, transparent outside it; for a cover a picture of exactly
    // 1.9 : 1. At the picture's own resolution; a null picture without a crop.
    Q_INVOKABLE QImage croppedImage(const QImage &source) const;

signals:
    void shapeChanged();
    void imageSizeChanged();
    void viewSizeChanged();
    void geometryChanged();

private:
    // The largest crop of the frame's shape that the picture holds.
    QSizeF largestCrop() const;
    // `crop` moved, and resized within the limits, so that the picture holds it.
    QRectF clamped(QRectF crop) const;
    void setCrop(QRectF crop);

    Shape m_shape = Circle;
    QSizeF m_imageSize;
    QSizeF m_viewSize;
    QRectF m_crop;
};
