// The accessible name of a control whose own accessibility object has none: the read-only EDIT
// that shows the readout. The system names an unlabelled EDIT from a STATIC label before it, and
// there is none; so the control answers WM_GETOBJECT for its client area itself, with the
// system's own object for it under a thin wrapper that gives the component's name and passes
// every other question (role, value, state, places, navigation) on unchanged.
//
// Nothing of this costs anything until an accessibility client asks: oleacc.dll and oleaut32.dll
// are loaded on the first WM_GETOBJECT, not imported, and stay loaded for the life of the process
// (a client may hold our objects for as long as it likes). Where they cannot be loaded, the
// control answers as it would without us and goes on working.
#pragma once

#include "runtime/win32/win32_api.h"

#include <string_view>

namespace rt::win32::accessibility {

// WM_GETOBJECT sent to `control`: for its client area, the system's accessibility object of the
// control with `name` as its name, as the message's result; 0 for any other object, for an empty
// name, or when the object cannot be made, so that the control answers for itself.
LRESULT namedClientObject(HWND control, WPARAM wParam, LPARAM lParam, std::wstring_view name);

} // namespace rt::win32::accessibility
