#pragma once

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Shows a picture held in memory (a QImage) stretched over the item, smoothed and
// mipmapped so that it stays clean at any zoom. QML's Image only shows pictures named by a
// URL; pictures here come from decoding, the camera and the cropping view.
class PictureItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)

public:
    explicit PictureItem(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    // In pixels.
    QSize imageSize() const { return m_image.size(); }

signals:
    void imageChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    QImage m_image;
    bool m_textureOutdated = false;
};
