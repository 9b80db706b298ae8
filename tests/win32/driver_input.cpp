/*
 * Builds mouse and key events and hands each batch to SendInput in a single call, giving up the
 * scenario when the system takes fewer events than were given. click aims at the centre of a
 * window's rectangle. framePoint asks the window itself, through WM_NCHITTEST, which point of its
 * frame answers a code, so that a click can reach a minimise or close box.
 */
#include "driver_input.h"

#include "driver_checks.h"
#include "driver_screen.h"

#include <string>
#include <vector>

namespace driver {
namespace {

void sendInputs(std::vector<INPUT>& inputs) {
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // SendInput returns how many events it put into the input stream; fewer than asked means the
    // input was blocked.
    if (sent != inputs.size()) {
        giveUp("SendInput refused the input (error " + std::to_string(GetLastError()) + ")");
    }
}

INPUT keyInput(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    // Without KEYEVENTF_SCANCODE in dwFlags, the key code picks the key; the scan code is filled
    // in for receivers that read it.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

} // namespace

void clickAt(POINT at) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    std::vector<INPUT> inputs(3);
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        // Absolute coordinates run from 0 to 65535 across the screen, and adding half the width
        // rounds to the nearest one. With a width of 1920, x 0 gives 0 and x 1919 gives 65535.
        input.mi.dx = static_cast<LONG>((at.x * 65535LL + width / 2) / (width - 1));
        input.mi.dy = static_cast<LONG>((at.y * 65535LL + height / 2) / (height - 1));
    }
    // Each event carries the place, the press and the release too: the display may still report
    // where the pointer was before the move, and a press without a place of its own goes there.
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    sendInputs(inputs);
}

void click(HWND hwnd) {
    clickAt(centreOf(hwnd));
}

void pressKey(WORD vk, WORD modifier) {
    std::vector<INPUT> inputs;
    // A single SendInput call keeps the modifier wrapped round the key, with no other input
    // between them.
    if (modifier != 0) {
        inputs.push_back(keyInput(modifier, false));
    }
    inputs.push_back(keyInput(vk, false));
    inputs.push_back(keyInput(vk, true));
    if (modifier != 0) {
        inputs.push_back(keyInput(modifier, true));
    }
    sendInputs(inputs);
}

POINT framePoint(HWND window, LRESULT code) {
    RECT r{};
    GetWindowRect(window, &r);
    // Scans the top 40 rows, each from the right edge leftward; the first point that answers the
    // code fixes the row, and the box is then widened along it.
    for (int y = r.top; y < r.top + 40; ++y) {
        for (int x = r.right - 1; x > r.left; --x) {
            DWORD_PTR hit = 0;
            SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 2000, &hit);
            if (static_cast<LRESULT>(hit) == code) {
                // Aim at the middle of the box, not at its edge.
                int right = x;
                while (right + 1 < r.right) {
                    SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(right + 1, y),
                                        SMTO_NORMAL, 2000, &hit);
                    if (static_cast<LRESULT>(hit) != code) {
                        break;
                    }
                    ++right;
                }
                int left = x;
                while (left - 1 > r.left) {
                    SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(left - 1, y),
                                        SMTO_NORMAL, 2000, &hit);
                    if (static_cast<LRESULT>(hit) != code) {
                        break;
                    }
                    --left;
                }
                return {(left + right) / 2, y + 4};
            }
        }
    }
    giveUp("no point of the frame answers with hit-test code " + std::to_string(code));
}

} // namespace driver
