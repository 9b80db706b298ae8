// The readout as the tests and the benchmark readers read it: hh：mm：ss, each field two digits or
// more (the hours grow past two), the separators the full-width colon. The program writes it in
// GBK; a window hands it out in UTF-16. One parser for every encoding, so that a test on any back
// end and a benchmark reader agree on what counts as a readout. No platform header: the Linux
// tests, the Windows driver and the benchmark helpers all include it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace readout {

inline constexpr std::string_view kGbkColon = "\xa3\xba"; // ：
inline constexpr char16_t kWideColon = 0xff1a;            // ： (U+FF1A)

// The count a text shows in whole seconds, or -1 when it is not a readout (empty before the first
// tick, a field without its two digits, anything after the seconds). A field of more than 12
// digits is no readout either: the count stays far from overflowing.
template <class Char>
long long secondsIn(std::basic_string_view<Char> text, std::basic_string_view<Char> colon) {
    long long fields[3] = {0, 0, 0};
    std::size_t at = 0;
    for (int f = 0; f < 3; ++f) {
        if (f > 0) {
            if (text.substr(at, colon.size()) != colon) {
                return -1;
            }
            at += colon.size();
        }
        const std::size_t digitsFrom = at;
        while (at < text.size() && text[at] >= Char('0') && text[at] <= Char('9')) {
            if (at - digitsFrom == 12) {
                return -1;
            }
            fields[f] = fields[f] * 10 + static_cast<long long>(text[at] - Char('0'));
            ++at;
        }
        if (at - digitsFrom < 2) {
            return -1;
        }
    }
    return at == text.size() ? (fields[0] * 60 + fields[1]) * 60 + fields[2] : -1;
}

// GBK, as the program writes it.
inline long long seconds(std::string_view gbk) {
    return secondsIn(gbk, kGbkColon);
}

// UTF-16, as a window hands it out (wchar_t is UTF-16 on Windows).
inline long long seconds(std::u16string_view utf16) {
    const char16_t colon[] = {kWideColon};
    return secondsIn(utf16, std::u16string_view(colon, 1));
}
inline long long seconds(std::wstring_view wide) {
    const wchar_t colon[] = {static_cast<wchar_t>(kWideColon)};
    return secondsIn(wide, std::wstring_view(colon, 1));
}

// The readout of a count of seconds, in GBK: 00：00：05, 10：00：05, 100：00：00.
inline std::string gbk(long long seconds) {
    char field[24];
    std::string text;
    std::snprintf(field, sizeof field, "%02lld", seconds / 3600);
    text += field;
    std::snprintf(field, sizeof field, "%02lld", seconds / 60 % 60);
    text += std::string(kGbkColon) + field;
    std::snprintf(field, sizeof field, "%02lld", seconds % 60);
    text += std::string(kGbkColon) + field;
    return text;
}

} // namespace readout
