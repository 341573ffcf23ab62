#include "media/StoredPictures.h"

#include "media/PictureOps.h"

#include <QPainter>
#include <QPainterPath>

QImage StoredPictures::framed(const QByteArray &data, qreal maxPoints, QSizeF frame, qreal cornerRadius, Fit fit) const
{
    if (data.isEmpty() || frame.isEmpty())
        return {};
    const qreal scale = displayScale();
    const PictureDecoding decoded = maxPoints > 0 ? decodeUpright(data, maxPoints, scale) : decodeUpright(data);
    if (decoded.image.isNull())
        return {};

    QImage result((frame * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF target(QPointF(0, 0), QSizeF(result.size()));
    QPainterPath clip;
    clip.addRoundedRect(target, cornerRadius * scale, cornerRadius * scale);
    painter.setClipPath(clip);
    QRectF source(QPointF(0, 0), QSizeF(decoded.image.size()));
    if (fit == Fill) {
        const QSizeF covered = target.size().scaled(source.size(), Qt::KeepAspectRatio);
        source = QRectF(QPointF((source.width() - covered.width()) / 2, (source.height() - covered.height()) / 2), covered);
    }
    painter.drawImage(target, decoded.image, source);
    painter.end();
    result.setDevicePixelRatio(scale);
    return result;
}
