// libFuzzer target: the program's text routines against byte-by-byte references, for any bytes,
// any alignment and any number of pieces.
//
// The input is read as: one byte of layout (the low two bits: the alignment of every piece within
// its word; the next three: the number of pieces less one; the top bit: whether the first piece
// is null), four bytes for intToText, then the pieces, each a length byte and that many bytes.
// Every piece gets storage of its own that ends exactly at the end of the word holding its first
// NUL, as a text from the run time's heap does, so AddressSanitizer sees any read beyond it.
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

// A piece's storage: from the start of its word to the end of the word that holds its NUL.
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
        // Up to the first NUL of the bytes given, then the NUL; the word it ends in is whole.
        const std::size_t used = offset + length + 1;
        const std::size_t storage = (used + 3) / 4 * 4;
        auto* block = static_cast<unsigned char*>(std::malloc(storage));
        std::memcpy(block + offset, data + at, length);
        block[offset + length] = 0;
        for (std::size_t b = 0; b < offset; ++b) {
            block[b] = 0xA3; // whatever lies before the text in its word
        }
        for (std::size_t b = used; b < storage; ++b) {
            block[b] = 0xBA; // whatever lies after the NUL in its word
        }
        // The text ends at its first NUL, wherever that is; its storage ends at the end of that
        // NUL's word.
        const char* text = reinterpret_cast<const char*>(block + offset);
        const std::size_t reference = referenceLength(text);
        const std::size_t firstWordEnd = (offset + reference + 1 + 3) / 4 * 4;
        if (firstWordEnd < storage) {
            auto* shorter = static_cast<unsigned char*>(std::malloc(firstWordEnd));
            std::memcpy(shorter, block, firstWordEnd);
            std::free(block);
            block = shorter;
            text = reinterpret_cast<const char*>(block + offset);
        }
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
    // The result is a heap text: padded with NULs to its word's end, so the word scan may run on
    // it.
    if (textLength(joined) != static_cast<std::int32_t>(expected.size())) {
        fail("textLength of a joined text");
    }
    freeText(joined);
    for (Piece& p : pieces) {
        std::free(p.block);
    }
    return 0;
}
