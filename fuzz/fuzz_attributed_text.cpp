// Arbitrary bytes read as an archived note. Whatever reads must archive again and read back
// as the same text.
#include "common/AttributedText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Result<AttributedText> text =
        AttributedText::unarchived(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!text.ok())
        return 0;
    const Result<AttributedText> again = AttributedText::unarchived(text->archived());
    if (!again.ok() || !(*again == *text))
        std::abort();
    return 0;
}
