#include "timing/texts.h"

#include <cstring>

std::int32_t textLength(ConstText text) {
    if (text == nullptr) {
        return 0;
    }
    // The C library's scan: the fastest of those measured at every length, the readout's ten
    // bytes included (bench/text_bench.cpp), and it asks nothing of the text's storage beyond its
    // NUL.
    return static_cast<std::int32_t>(std::strlen(text));
}

Text joinPieces(std::int32_t count, const ConstText* pieces, std::int32_t* lengths) {
    std::int32_t total = 1; // the NUL
    for (std::int32_t i = 0; i < count; ++i) {
        lengths[i] = textLength(pieces[i]);
        total += lengths[i];
    }
    Text result = allocText(total);
    char* out = result;
    for (std::int32_t i = 0; i < count; ++i) {
        if (lengths[i] > 0) {
            std::memcpy(out, pieces[i], static_cast<std::size_t>(lengths[i]));
            out += lengths[i];
        }
    }
    *out = '\0';
    return result;
}
