#include "ui/SymbolIcon.h"

#include "ui/Symbols.h"

#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

#include <unordered_map>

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

namespace {

// The icon's shape at `pixels`, filled with `color`; null for an unknown name.
QImage drawnSymbol(const QString &name, QSize pixels, const QColor &color)
{
    const QString path = symbols::iconPath(name);
    if (path.isEmpty())
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter painter(&shape);
    const QSizeF drawn = QSizeF(renderer.defaultSize()).scaled(QSizeF(pixels), Qt::KeepAspectRatio);
    renderer.render(
        &painter, QRectF(QPointF((pixels.width() - drawn.width()) / 2, (pixels.height() - drawn.height()) / 2), drawn));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shape.rect(), color);
    return shape;
}

// Drawn icons by name, size and colour. A screen shows the same few icons over and over
// (two or three on every row of a list), and reading and drawing the SVG each time was
// most of the cost of a new row.
QImage cachedSymbol(const QString &name, QSize pixels, const QColor &color)
{
    struct Key
    {
        QString name;
        QSize pixels;
        QRgb color;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &key) const
        {
            return qHashMulti(0, key.name, key.pixels.width(), key.pixels.height(), key.color);
        }
    };
    // Icons are a few kilobytes; a few hundred of them cover every screen.
    static constexpr int kKept = 300;
    static std::unordered_map<Key, QImage, KeyHash> drawn;
    // Painted on the render thread, and each window may have its own.
    static QMutex lock;
    const QMutexLocker locked(&lock);
    const Key key{name, pixels, color.rgba()};
    if (const auto found = drawn.find(key); found != drawn.end())
        return found->second;
    if (drawn.size() >= kKept)
        drawn.clear();
    QImage image = drawnSymbol(name, pixels, color);
    drawn.emplace(key, image);
    return image;
}

} // namespace

// Draws the icon's shape at the item's size, keeping its proportions, filled with the colour.
void SymbolIcon::paint(QPainter *painter)
{
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * scale).toSize();
    if (pixels.isEmpty())
        return;
    // Drawn into the item's rectangle rather than given the window's pixel ratio, which
    // would copy the kept picture on every paint.
    const QImage shape = cachedSymbol(m_name, pixels, m_color);
    if (!shape.isNull())
        painter->drawImage(QRectF(QPointF(0, 0), size()), shape);
}
