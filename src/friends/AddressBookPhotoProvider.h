#pragma once

#include <QQuickAsyncImageProvider>
#include <QThreadPool>

// Shows the photos of address-book entries (addressBookPhotos) without holding up the GUI
// thread: each is read from its vCard file and decoded on a worker, reduced in the decoder
// to what covers the Image's `sourceSize`, and cut to a circle of that size. An entry without
// a photo, or a photo that doesn't decode, is an error response, so QML shows its placeholder.
class AddressBookPhotoProvider : public QQuickAsyncImageProvider
{
public:
    AddressBookPhotoProvider();

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    QThreadPool m_workers;
};
