#pragma once
// The keyboard, focus and accessibility rules that every window gets from
// its FormBinder: which key reaches which handler, the keys that stand for
// the mouse, which controls take the focus and in what order Tab visits
// them, and what assistive technology is told about each control (its name,
// its role, a progress bar's value, the controls that show nothing). The
// binder's members that hold these rules are defined in form_keys.cpp,
// beside form_binder.cpp, so that each rule reads in one place.

#include <Qt>

namespace ostrevin::platform {

// The shift state of a mouse or key event as the forms' events carry it:
// 1 Shift, 2 Ctrl, 4 Alt.
int vbShift(Qt::KeyboardModifiers m);

}  // namespace ostrevin::platform
