/*
 * Carries a frame's fit and radius in an address's query, and draws a picture into such a frame
 * through a rounded clip.
 */
#include "media/StoredPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrlQuery>

QUrl StoredPictures::framedAddress(const QUrl &address, Fit fit, qreal cornerRadius) const
{
    if (address.isEmpty())
        return address;
    QUrl framed = address;
    // Starts from the address's own query, so its items stay beside the two added ones.
    QUrlQuery query(address);
    query.addQueryItem(QStringLiteral("fit"), fit == Fill ? QStringLiteral("fill") : QStringLiteral("stretch"));
    query.addQueryItem(QStringLiteral("radius"), QString::number(cornerRadius));
    framed.setQuery(query);
    return framed;
}

QImage StoredPictures::frame(const QImage &picture, QSize pixels, qreal cornerRadius, Fit fit)
{
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised, and the clip leaves the corners undrawn.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF target(QPointF(0, 0), QSizeF(result.size()));
    QPainterPath clip;
    clip.addRoundedRect(target, cornerRadius, cornerRadius);
    painter.setClipPath(clip);
    QRectF source(QPointF(0, 0), QSizeF(picture.size()));
    if (fit == Fill) {
        // The largest centred part of the picture with the frame's proportions: for 400x300 shown
        // in 100x100 it is 300x300, starting at x 50.
        const QSizeF covered = target.size().scaled(source.size(), Qt::KeepAspectRatio);
        source =
            QRectF(QPointF((source.width() - covered.width()) / 2, (source.height() - covered.height()) / 2), covered);
    }
    painter.drawImage(target, picture, source);
    painter.end();
    return result;
}
