#include "media/StoredPictures.h"

#include "media/PictureOps.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrlQuery>

QImage StoredPictures::framed(const QByteArray &data, qreal maxPoints, QSizeF frame, qreal cornerRadius, Fit fit) const
{
    if (data.isEmpty() || frame.isEmpty())
        return {};
    const qreal scale = displayScale();
    const PictureDecoding decoded = maxPoints > 0 ? decodeUpright(data, maxPoints, scale) : decodeUpright(data);
    if (decoded.image.isNull())
        return {};

    QImage result = StoredPictures::frame(decoded.image, (frame * scale).toSize(), cornerRadius * scale, fit);
    result.setDevicePixelRatio(scale);
    return result;
}

QImage StoredPictures::roundedTop(const QImage &picture, QSizeF frame, qreal cornerRadius) const
{
    if (picture.isNull() || frame.isEmpty())
        return {};
    const qreal scale = displayScale();
    QImage result = StoredPictures::frame(picture, (frame * scale).toSize(), cornerRadius * scale, Stretch, TopCorners);
    result.setDevicePixelRatio(scale);
    return result;
}

QUrl StoredPictures::framedAddress(const QUrl &address, Fit fit, qreal cornerRadius) const
{
    if (address.isEmpty())
        return address;
    QUrl framed = address;
    QUrlQuery query(address);
    query.addQueryItem(QStringLiteral("fit"), fit == Fill ? QStringLiteral("fill") : QStringLiteral("stretch"));
    query.addQueryItem(QStringLiteral("radius"), QString::number(cornerRadius));
    framed.setQuery(query);
    return framed;
}

QImage StoredPictures::frame(const QImage &picture, QSize pixels, qreal cornerRadius, Fit fit, Corners rounded)
{
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF target(QPointF(0, 0), QSizeF(result.size()));
    QPainterPath clip;
    clip.addRoundedRect(target, cornerRadius, cornerRadius);
    if (rounded == TopCorners) {
        // The lower half squared off again.
        clip.addRect(target.adjusted(0, target.height() / 2, 0, 0));
        clip.setFillRule(Qt::WindingFill);
    }
    painter.setClipPath(clip);
    QRectF source(QPointF(0, 0), QSizeF(picture.size()));
    if (fit == Fill) {
        const QSizeF covered = target.size().scaled(source.size(), Qt::KeepAspectRatio);
        source =
            QRectF(QPointF((source.width() - covered.width()) / 2, (source.height() - covered.height()) / 2), covered);
    }
    painter.drawImage(target, picture, source);
    painter.end();
    return result;
}
