/*
 * Paints a named SVG shape in one colour as a Qt Quick item. The setters store a changed value,
 * announce it and request a repaint; paint() then looks up and parses the SVG afresh, so no
 * rendered shape is kept between paints.
 */
#include "common/SymbolIcon.h"

#include "common/Symbols.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

SymbolIcon::SymbolIcon(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(24, 24);
    setAntialiasing(true);
}

void SymbolIcon::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
    update();
}

void SymbolIcon::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

// Draws the icon's shape at the item's size, keeping its proportions, then fills the
// shape with the colour.
void SymbolIcon::paint(QPainter *painter)
{
    const QString path = symbols::iconPath(m_name);
    if (path.isEmpty())
        return;
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return;
    // The image is sized in device pixels to stay sharp: a 24 by 24 item at ratio 1.5 gets 36 by
    // 36 pixels, and setDevicePixelRatio below makes it cover 24 by 24 again.
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * scale).toSize();
    if (pixels.isEmpty())
        return;
    QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter shapePainter(&shape);
        const QSizeF drawn = QSizeF(renderer.defaultSize()).scaled(QSizeF(pixels), Qt::KeepAspectRatio);
        renderer.render(&shapePainter, QRectF(QPointF((pixels.width() - drawn.width()) / 2, (pixels.height() - drawn.height()) / 2), drawn));
        // SourceIn keeps the alpha already drawn and replaces the colour, so the fill leaves the
        // transparent surroundings untouched.
        shapePainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        shapePainter.fillRect(shape.rect(), m_color);
    }
    shape.setDevicePixelRatio(scale);
    painter->drawImage(QPointF(0, 0), shape);
}
