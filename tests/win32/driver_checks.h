// What a driver scenario checks and how it reports: "ok" or "FAIL expected/actual" for each check,
// printed as it is made, with a count of the failures for the exit code. A scenario that cannot go
// on throws GiveUp; main reports it after the program under test has been ended.
#pragma once

#include <string>
#include <string_view>

namespace driver {

// The failures so far: every failed check and a scenario given up.
extern int failures;

// Bytes as text for a report: printable ASCII as it is, anything else as \xNN.
std::string printable(std::string_view bytes);
std::string hex(unsigned long long value);

void check(bool ok, const std::string& what, const std::string& expected,
           const std::string& actual);
void checkText(const std::string& what, std::string_view expected, std::string_view actual);
void checkValue(const std::string& what, long long expected, long long actual);
void checkBits(const std::string& what, unsigned long long expected, unsigned long long actual);
void checkTrue(const std::string& what, bool ok, const std::string& detail = "");

struct GiveUp {
    std::string why;
};

[[noreturn]] void giveUp(const std::string& why);

} // namespace driver
