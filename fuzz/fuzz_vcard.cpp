// Arbitrary bytes read as an address book file, as the contact picker reads one, with the
// photo of every entry read decoded from its place in the file.
#include "platform/addressbook/AddressBookReading.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
// The photos are read again from the file, so the input goes through a real file.
QString inputPath()
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    return folder.filePath(QStringLiteral("input.vcf"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = inputPath();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();

    const AddressBookContents contents = readAddressBook(path);
    for (const AddressBookEntry &entry : contents.entries)
        (void)entry.photo.data();
    return 0;
}
