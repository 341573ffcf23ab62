/*
 * Looks a photo up by its id when the source is made, but reads its bytes only when the source is
 * opened.
 */
#include "friends/AddressBookPhotoProvider.h"

#include "media/StoredPhoto.h"
#include "platform/addressbook/AddressBookPhotos.h"

PictureProvider::Source AddressBookPhotoProvider::source(const QString &id) const
{
    Source source;
    source.open = [photo = addressBookPhotos::find(id)]() -> Result<std::unique_ptr<QIODevice>> {
        if (photo.isNull())
            return Failure{QStringLiteral("No photo")};
        return bytes(photo.data());
    };
    source.shape = &storedphoto::circle;
    return source;
}
