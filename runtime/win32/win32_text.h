// GBK (code page 936) texts at the boundary with Win32, which works in UTF-16: converted with
// code page 936 whatever the system's own code page is, so the captions read the same on a
// Windows of any language. A byte sequence that is not GBK becomes U+FFFD and the bytes after it
// are still converted.
#pragma once

#include "runtime/win32/win32_api.h"

#include <span>
#include <string>
#include <string_view>

namespace rt::win32 {

std::wstring fromGbk(std::string_view gbk);

// Into a buffer of the caller's, cut to fit and always terminated; for the error box, which may
// be reporting a heap that has just refused a request.
void fromGbkInto(const char* gbk, std::span<wchar_t> out);

} // namespace rt::win32
