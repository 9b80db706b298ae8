// What the Windows benchmark helpers print of a readout: the time on QueryPerformanceCounter in
// milliseconds, the count it shows in seconds (read here, so that the scripts parse nothing of
// the readout; -1 when the text is no readout) and the text itself in UTF-8:
//
//   text <ms> <seconds> <readout>
#pragma once

#include "runtime/win32/win32_api.h"
#include "tests/support/readout.h"

#include <cstdio>
#include <string>
#include <string_view>

inline double nowMs() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

inline void printReadout(double ms, std::wstring_view text) {
    std::string utf8;
    if (!text.empty()) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
        utf8.resize(static_cast<std::size_t>(n));
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), n,
                            nullptr, nullptr);
    }
    std::printf("text %.3f %lld %s\n", ms, readout::seconds(text), utf8.c_str());
    std::fflush(stdout);
}
