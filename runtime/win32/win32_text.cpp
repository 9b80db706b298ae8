#include "runtime/win32/win32_text.h"

#include <algorithm>

namespace rt::win32 {

namespace {
constexpr UINT kGbk = 936;
} // namespace

std::wstring fromGbk(std::string_view gbk) {
    if (gbk.empty()) {
        return {};
    }
    const int length = static_cast<int>(gbk.size());
    const int needed = MultiByteToWideChar(kGbk, 0, gbk.data(), length, nullptr, 0);
    std::wstring utf16(static_cast<std::size_t>(std::max(needed, 0)), L'\0');
    if (needed > 0) {
        MultiByteToWideChar(kGbk, 0, gbk.data(), length, utf16.data(), needed);
    }
    return utf16;
}

void fromGbkInto(const char* gbk, std::span<wchar_t> out) {
    if (out.empty()) {
        return;
    }
    // No GBK byte sequence widens to more UTF-16 units than it has bytes, so a text that fits
    // never fails for want of room.
    if (MultiByteToWideChar(kGbk, 0, gbk != nullptr ? gbk : "", -1, out.data(),
                            static_cast<int>(out.size())) == 0) {
        out[0] = L'\0';
    }
    out.back() = L'\0';
}

} // namespace rt::win32
