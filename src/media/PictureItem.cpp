/*
 * Draws the image as one textured scene graph node. setImage only marks the texture outdated and
 * asks for a repaint; updatePaintNode makes the texture, so a mere resize changes the rectangle
 * without another upload.
 */
#include "media/PictureItem.h"

#include <QQuickWindow>
#include <QSGImageNode>

PictureItem::PictureItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void PictureItem::setImage(const QImage &image)
{
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_textureOutdated = true;
    emit imageChanged();
    update();
}

QSGNode *PictureItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        m_textureOutdated = true; // a new node needs the texture again
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node deletes its texture when given another or when deleted itself, so nothing here
        // has to.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        node->setMipmapFiltering(QSGTexture::Linear);
        m_textureOutdated = true;
    }
    if (m_textureOutdated) {
        node->setTexture(window()->createTextureFromImage(m_image, QQuickWindow::TextureHasMipmaps));
        m_textureOutdated = false;
    }
    node->setRect(boundingRect());
    return node;
}
