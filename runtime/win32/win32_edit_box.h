// The single-line, read-only edit box: the system's EDIT control with its one line vertically
// centred inside the sunken edge. A single-line EDIT draws its line at the top of its client area
// and ignores EM_SETRECT (that message is for multi-line boxes), so the client area itself is made
// one line high, centred in the space inside the edge; the bands above and below become
// non-client area, painted in the box's background colour and answering the mouse as border.
// The back end calls these from its subclass of the control.
#pragma once

#include "runtime/win32/win32_api.h"

namespace rt::win32::edit_box {

// WM_NCCALCSIZE, after the control's own: the client area made one line high and centred.
void centreLine(RECT& client, int lineHeight);
// WM_NCPAINT, after the control's own: the bands above and below the line.
void paintBands(HWND edit);
// WM_NCHITTEST: the bands answer as border.
LRESULT hitTest(HWND edit, LPARAM lParam, LRESULT inherited);

} // namespace rt::win32::edit_box
