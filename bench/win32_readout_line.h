// What the Windows benchmark helpers print of a readout: the time on QueryPerformanceCounter in
// milliseconds, and the text in ASCII with the full-width colons as ':'.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

inline double nowMs() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

inline std::string asciiReadout(std::wstring_view text) {
    std::string ascii;
    for (const wchar_t c : text) {
        ascii += c == 0xff1a ? ':' : (c < 0x80 ? static_cast<char>(c) : '?');
    }
    return ascii;
}
