// Arbitrary bytes decoded as a stored or picked picture: in full, and reduced inside the
// decoder as thumbnails are.
#include "media/PictureOps.h"

#include <QCoreApplication>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The application object lets Qt find its picture format plugins.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)decodeUpright(bytes);
    (void)decodeUpright(bytes, 64, 2);
    return 0;
}
