// Arbitrary bytes read as an archived note. What reads must archive and read back stably:
// after one save (which may round what it read, e.g. a 12-bit colour to 8 bits), saving
// again changes nothing.
#include "common/AttributedText.h"

#include <cstdint>
#include <cstdlib>

namespace {
AttributedText readOrAbort(const QByteArray &bytes)
{
    const Result<AttributedText> text = AttributedText::unarchived(bytes);
    if (!text.ok())
        std::abort();
    return *text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Result<AttributedText> text =
        AttributedText::unarchived(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!text.ok())
        return 0;
    const AttributedText saved = readOrAbort(text->archived());
    if (!(readOrAbort(saved.archived()) == saved))
        std::abort();
    return 0;
}
