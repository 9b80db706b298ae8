// The program's two text routines and its constant texts.
#pragma once

#include "runtime/runtime.h"

#include <cassert>
#include <cstdint>

// Constant texts in the program's data; freeText leaves them alone.
inline constexpr ConstText kZeroText = "0";
inline constexpr ConstText kSeparator = "\xa3\xba"; // ：

// The number of bytes before the first NUL; 0 for null. GBK's lead and trail bytes (0x80 to
// 0xFE) are bytes like any other: only the NUL ends the count.
std::int32_t textLength(ConstText text);

// A new text holding the pieces one after the other, owned by the caller; never null. A null
// piece counts as empty. Each piece is measured once.
Text joinPieces(std::int32_t count, const ConstText* pieces, std::int32_t* lengths);

template <typename... Pieces> Text joinTexts(std::int32_t count, Pieces... pieces) {
    static_assert(sizeof...(Pieces) >= 1, "joinTexts takes at least one piece");
    const ConstText array[] = {static_cast<ConstText>(pieces)...};
    std::int32_t lengths[sizeof...(Pieces)];
    assert(count == static_cast<std::int32_t>(sizeof...(Pieces)));
    return joinPieces(count, array, lengths);
}
