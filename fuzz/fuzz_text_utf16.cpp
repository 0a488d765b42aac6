// Any sequence of UTF-16 code units as field text, unpaired surrogates and
// all, read by text_to_number and by the grammar oracle.

#include "read_judge.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2); // the input need not be aligned
    judge::reading(QStringView(units));
    return 0;
}
