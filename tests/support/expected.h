// What the tests expect to see, written out independently of the program's and the run time's
// own constants, so that a wrong byte there cannot hide behind the same wrong byte here. Shared by
// the simulated-platform suite, the Qt suite, the Windows in-process tests and the Win32 driver
// (header only: the driver links nothing of the program).
#pragma once

#include "support/readout.h"

#include <cstdint>
#include <string>

namespace expected {

// GBK texts, byte for byte.
inline const std::string kStart = "\xbf\xaa\xca\xbc\xbc\xc6\xca\xb1";    // 开始计时
inline const std::string kPause = "\xd4\xdd\xcd\xa3\xbc\xc6\xca\xb1";    // 暂停计时
inline const std::string kRunning = "\xd5\xfd\xd4\xda\xbc\xc6\xca\xb1";  // 正在计时
inline const std::string kContinue = "\xbc\xcc\xd0\xf8\xbc\xc6\xca\xb1"; // 继续计时
inline const std::string kColon{readout::kGbkColon};                     // ：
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

// The message of a refused heap request of this many bytes, 分配 N 字节内存失败!, and its report:
// 运行时出错!, 错误信息： and the message, and the location line 0, 0.
inline std::string allocationMessage(std::int64_t bytes) {
    return "\xb7\xd6\xc5\xe4 " + std::to_string(bytes) +
           " \xd7\xd6\xbd\xda\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc!";
}
inline std::string allocationReport(std::int64_t bytes) {
    return kReportHead + "\r\n" + kMessageLabel + allocationMessage(bytes) + "\r\n\r\n0, 0\r\n";
}

// The run time's fatal messages, and the lines that stand after the location line.
inline const std::string kBadWindowData = // 载入窗口模板数据段出错!
    "\xd4\xd8\xc8\xeb\xb4\xb0\xbf\xda\xc4\xa3\xb0\xe5\xca\xfd\xbe\xdd\xb6\xce\xb3\xf6\xb4\xed!";
inline const std::string kStartupWindowFailed = // 载入启动窗口失败
    "\xd4\xd8\xc8\xeb\xc6\xf4\xb6\xaf\xb4\xb0\xbf\xda\xca\xa7\xb0\xdc";
inline const std::string kWindowNotLoaded = // 未载入欲访问窗口组件所在的窗口
    "\xce\xb4\xd4\xd8\xc8\xeb\xd3\xfb\xb7\xc3\xce\xca\xb4\xb0\xbf\xda\xd7\xe9\xbc\xfe\xcb\xf9"
    "\xd4\xda\xb5\xc4\xb4\xb0\xbf\xda";
inline const std::string kElementMissing = // 修改组件属性时发现指定窗口尚未载入
    "\xd0\xde\xb8\xc4\xd7\xe9\xbc\xfe\xca\xf4\xd0\xd4\xca\xb1\xb7\xa2\xcf\xd6\xd6\xb8\xb6\xa8"
    "\xb4\xb0\xbf\xda\xc9\xd0\xce\xb4\xd4\xd8\xc8\xeb";
inline const std::string kNoSuchProperty = // 组件没有所指定的属性
    "\xd7\xe9\xbc\xfe\xc3\xbb\xd3\xd0\xcb\xf9\xd6\xb8\xb6\xa8\xb5\xc4\xca\xf4\xd0\xd4";
inline const std::string kNoSuchWindowLine = // 未找到所指定的窗口
    "\xce\xb4\xd5\xd2\xb5\xbd\xcb\xf9\xd6\xb8\xb6\xa8\xb5\xc4\xb4\xb0\xbf\xda\r\n";
inline const std::string kNoSuchComponentLine = // 未找到所指定的窗口组件
    "\xce\xb4\xd5\xd2\xb5\xbd\xcb\xf9\xd6\xb8\xb6\xa8\xb5\xc4\xb4\xb0\xbf\xda\xd7\xe9\xbc\xfe\r\n";
// The line that names a window or a component by its tag text, here an empty one (the program's
// main window and its components have none).
inline const std::string kEmptyTagLine = "\"\"\r\n";

// A report with a message and no code: 运行时出错!, 错误信息： and the message, the location line
// ("window, component"), then whatever lines name the place.
inline std::string report(const std::string& message, const std::string& location,
                          const std::string& placeLines = "") {
    return kReportHead + "\r\n" + kMessageLabel + message + "\r\n\r\n" + location + "\r\n" +
           placeLines;
}

// The process's exit code after a run-time error report, and what POSIX keeps of it.
inline constexpr std::uint32_t kFailureExitCode = 4294967295u;
inline constexpr int kFailureStatus = 255;

} // namespace expected
