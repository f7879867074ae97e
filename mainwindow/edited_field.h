#pragma once
// The main window's field being edited: a text typed into the audio delay or
// the split minutes field counts once the field commits it (Enter, or the
// focus leaving the field: a run commits it so, as its Halt button takes the
// focus). Save Settings Now and the close path, which leave the focus where
// it is, commit the field that has it before they store, so that what it
// shows is what is stored.

namespace ostrevin::mainwindow {

// The field that has the focus commits what it shows through its own
// handler of the focus leaving it, and keeps the focus (an emptied delay
// field, which switches the delay off and greys itself, gives it to its box,
// as Enter does). Nothing happens while the focus is on any other control.
void Commit_Field_Being_Edited();

}  // namespace ostrevin::mainwindow
