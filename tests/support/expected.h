// What the tests expect to see, written out independently of the program's and the run time's
// own constants, so that a wrong byte there cannot hide behind the same wrong byte here. Shared by
// the simulated-platform suite and the Qt suite; the Win32 driver, a separate program, keeps its
// own copy of the few it needs.
#pragma once

#include <cstdint>
#include <string>

namespace expected {

// GBK texts, byte for byte.
inline const std::string kStart = "\xbf\xaa\xca\xbc\xbc\xc6\xca\xb1";    // 开始计时
inline const std::string kPause = "\xd4\xdd\xcd\xa3\xbc\xc6\xca\xb1";    // 暂停计时
inline const std::string kRunning = "\xd5\xfd\xd4\xda\xbc\xc6\xca\xb1";  // 正在计时
inline const std::string kContinue = "\xbc\xcc\xd0\xf8\xbc\xc6\xca\xb1"; // 继续计时
inline const std::string kColon = "\xa3\xba";                            // ：
inline const std::string kErrorTitle = "\xb4\xed\xce\xf3";               // 错误
inline const std::string kReportHead =
    "\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xb4\xed!\r\n"; // 运行时出错!
inline const std::string kMessageLabel = "\xb4\xed\xce\xf3\xd0\xc5\xcf\xa2\xa3\xba"; // 错误信息：
inline const std::string kCodeLabel = "\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb\xa3\xba"; // 错误代码：

// "hh：mm：ss" from ASCII "hh:mm:ss".
inline std::string readout(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out += c == ':' ? kColon : std::string(1, c);
    }
    return out;
}

// The report of a refused heap request of this many bytes: 运行时出错!, 错误信息：分配 N 字节内存失败!,
// and the location line 0, 0.
inline std::string allocationReport(std::int64_t bytes) {
    return kReportHead + "\r\n" + kMessageLabel + "\xb7\xd6\xc5\xe4 " + std::to_string(bytes) +
           " \xd7\xd6\xbd\xda\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc!\r\n\r\n0, 0\r\n";
}

// The process's exit code after a run-time error report, and what POSIX keeps of it.
inline constexpr std::uint32_t kFailureExitCode = 4294967295u;
inline constexpr int kFailureStatus = 255;

} // namespace expected
