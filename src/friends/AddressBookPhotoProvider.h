#pragma once

#include "media/PictureProvider.h"

// Shows the photos of address-book entries (addressBookPhotos): each is read from its vCard
// file on a worker, only for the rows on screen, and cut to a circle of the Image's
// `sourceSize`. An entry without a photo is an error response, so QML shows its placeholder.
class AddressBookPhotoProvider : public PictureProvider
{
protected:
    Source source(const QString &id) const override;
};
