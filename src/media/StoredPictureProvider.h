#pragma once

#include "media/PictureProvider.h"

// Shows stored pictures in QML: `image://stored/...` (StoredPictureAddress) is read from the
// store file over the worker's own read-only connection. An address framed by
// StoredPictures::framedAddress is drawn into exactly the Image's `sourceSize`.
class StoredPictureProvider : public PictureProvider
{
public:
    explicit StoredPictureProvider(QString storePath) : m_storePath(std::move(storePath)) {}

protected:
    Source source(const QString &id) const override;

private:
    QString m_storePath;
};
