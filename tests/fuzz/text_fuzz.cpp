// libFuzzer target: the program's text routines against byte-by-byte references, for any bytes,
// any alignment and any number of pieces.
//
// The input is read as: one byte of layout (the low two bits: the alignment of every piece within
// its word; the next three: the number of pieces less one; the top bit: whether the first piece
// is null), four bytes for intToText, then the pieces, each a length byte and that many bytes.
// Every piece gets storage of its own that ends exactly at its first NUL, so AddressSanitizer sees
// any read beyond it.
#include "runtime/runtime.h"
#include "timing/texts.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The references: one byte at a time, nothing clever.
std::size_t referenceLength(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    std::size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

// The bytes before the first NUL among the first size bytes.
std::size_t referenceLength(const std::uint8_t* bytes, std::size_t size) {
    std::size_t n = 0;
    while (n < size && bytes[n] != 0) {
        ++n;
    }
    return n;
}

std::string referenceDecimal(std::int32_t value) {
    std::string digits;
    std::int64_t v = value;
    const bool negative = v < 0;
    if (negative) {
        v = -v;
    }
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + v % 10));
        v /= 10;
    } while (v != 0);
    return negative ? "-" + digits : digits;
}

void fail(const char* what) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
}

// A piece's storage: from the start of its word to its first NUL.
struct Piece {
    unsigned char* block = nullptr;
    const char* text = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) {
        return 0;
    }
    const unsigned offset = data[0] & 3u;
    const unsigned count = ((data[0] >> 2) & 7u) + 1;
    const bool firstNull = (data[0] & 0x80u) != 0;
    std::int32_t value;
    std::memcpy(&value, data + 1, sizeof value);
    std::size_t at = 5;

    Text number = intToText(value);
    if (std::string(number) != referenceDecimal(value)) {
        fail("intToText");
    }
    freeText(number);

    std::vector<Piece> pieces(count);
    std::string expected;
    for (unsigned i = 0; i < count; ++i) {
        std::size_t length = at < size ? data[at++] : 0;
        length = std::min(length, size - at);
        if (i == 0 && firstNull) {
            at += length;
            continue;
        }
        // The bytes given up to their first NUL, then the NUL, after offset bytes of whatever lies
        // before the text in its word; the storage ends there.
        const std::size_t reference = referenceLength(data + at, length);
        auto* block = static_cast<unsigned char*>(std::malloc(offset + reference + 1));
        std::memset(block, 0xA3, offset);
        std::memcpy(block + offset, data + at, reference);
        block[offset + reference] = 0;
        const char* text = reinterpret_cast<const char*>(block + offset);
        at += length;
        pieces[i] = {block, text};
        if (textLength(text) != static_cast<std::int32_t>(reference)) {
            fail("textLength");
        }
        expected.append(text, reference);
    }
    if (textLength(nullptr) != 0) {
        fail("textLength of null");
    }

    std::vector<ConstText> array(count);
    std::vector<std::int32_t> lengths(count);
    for (unsigned i = 0; i < count; ++i) {
        array[i] = pieces[i].text;
    }
    Text joined = joinPieces(static_cast<std::int32_t>(count), array.data(), lengths.data());
    if (joined == nullptr || referenceLength(joined) != expected.size() ||
        std::memcmp(joined, expected.data(), expected.size()) != 0) {
        fail("joinTexts");
    }
    if (textLength(joined) != static_cast<std::int32_t>(expected.size())) {
        fail("textLength of a joined text");
    }
    freeText(joined);
    for (Piece& p : pieces) {
        std::free(p.block);
    }
    return 0;
}
