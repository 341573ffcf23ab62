/*
 * Answers QML's requests for address-book photos with a decoding job on a small thread pool.
 */
#include "friends/AddressBookPhotoProvider.h"

#include "media/PictureResponse.h"
#include "media/StoredPictures.h"
#include "platform/addressbook/AddressBookPhotos.h"

AddressBookPhotoProvider::AddressBookPhotoProvider()
{
    // Two decoders keep a scrolling list fed without taking every core from the GUI thread.
    m_workers.setMaxThreadCount(2);
}

QQuickImageResponse *AddressBookPhotoProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    // The photo is looked up here, before the job exists, so the worker doesn't need the id.
    return pictureResponse(m_workers, [photo = addressBookPhotos::find(id), requestedSize]() -> DecodedPicture {
        if (photo.isNull())
            return {{}, QStringLiteral("No photo")};
        DecodedPicture decoded = decodeCovering(photo.data(), requestedSize);
        // A failed decode keeps its error, and without a requested size the picture stays uncut.
        if (decoded.image.isNull() || requestedSize.isEmpty())
            return decoded;
        // Half the shorter side: 60 by 60 gives a radius of 30, a full circle.
        const qreal radius = qMin(requestedSize.width(), requestedSize.height()) / 2.0;
        return {StoredPictures::frame(decoded.image, requestedSize, radius, StoredPictures::Fill), {}};
    });
}
