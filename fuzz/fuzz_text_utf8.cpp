// Bytes decoded as UTF-8 (as pasted text arrives) and read by text_to_number
// and by the grammar oracle.

#include "read_judge.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    judge::reading(text);
    return 0;
}
