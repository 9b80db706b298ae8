/*
 * Each check prints one line at once, "ok" or "FAIL" with the expected and actual values as text,
 * and adds to failures when it fails. The typed helpers turn their values into text and hand them
 * to check. giveUp ends a scenario by throwing GiveUp with its reason.
 */
#include "driver_checks.h"

#include <cstdio>

namespace driver {

int failures = 0;

std::string printable(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Backslash is escaped too, so a backslash in the bytes cannot pass for an escape: the
        // bytes a\b print as a\x5cb.
        if (b >= 0x20 && b < 0x7f && b != '\\') {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
            out += escaped;
        }
    }
    return out;
}

void check(bool ok, const std::string& what, const std::string& expected,
           const std::string& actual) {
    if (ok) {
        std::printf("ok   %s\n", what.c_str());
    } else {
        ++failures;
        std::printf("FAIL %s\n     expected: %s\n     actual:   %s\n", what.c_str(),
                    expected.c_str(), actual.c_str());
    }
    // Flushed at once, so each line is out before whatever the scenario does next.
    std::fflush(stdout);
}

void checkText(const std::string& what, std::string_view expected, std::string_view actual) {
    check(expected == actual, what, "\"" + printable(expected) + "\"",
          "\"" + printable(actual) + "\"");
}

void checkValue(const std::string& what, long long expected, long long actual) {
    check(expected == actual, what, std::to_string(expected), std::to_string(actual));
}

std::string hex(unsigned long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", value);
    return text;
}

void checkBits(const std::string& what, unsigned long long expected, unsigned long long actual) {
    check(expected == actual, what, hex(expected), hex(actual));
}

void checkTrue(const std::string& what, bool ok, const std::string& detail) {
    check(ok, what, "true", detail.empty() ? "false" : detail);
}

[[noreturn]] void giveUp(const std::string& why) {
    throw GiveUp{why};
}

} // namespace driver
