#pragma once
// The interface lock of a batch run. While a run is in progress the main
// window takes no changes to options, folders or menus, yet stays where it is
// and answers the Halt button and the Esc key: the frame holding every option
// and folder box is disabled and the menus are hidden, and the frame moves
// down by the menu bar's height so that nothing jumps on the screen.

namespace ostrevin::mainwindow {

// Disables fram_WholeForm, hides the four top menus (the menu bar goes), puts
// fram_HideMenu at the top of the client area and moves the window's content
// down by g_MenuBarShift: fram_WholeForm and the two controls that stand
// beside it, the Run button and the quit picture, so that the window looks
// the same while the Run button still shows (the click's checks) as when the
// Halt button stands in its place. Only what really changes changes: no
// frame is hidden and shown again on the way. It lets no event through, so
// that it can be taken as the Run button's release is delivered, before
// anything else of the program's runs.
void Lock_UI_For_Run();
// Hides the Halt button, shows the menus again, moves the window's content
// back up and enables fram_WholeForm. fram_HideMenu stays where the lock put it.
void Unlock_UI_After_Run();

// Holds the lock for the length of a run and unlocks on every way out of it:
// an explicit unlock() at the normal place, else the destructor (an early
// return, an exception), so the window can never stay locked.
class RunUiLock {
 public:
  // Now: locks the window. Before: takes over a lock taken already (the Run
  // button's release locks the window before the Run handler begins).
  enum class Taken { Now, Before };
  explicit RunUiLock(Taken taken = Taken::Now);
  ~RunUiLock();
  RunUiLock(const RunUiLock&) = delete;
  RunUiLock& operator=(const RunUiLock&) = delete;
  // Unlocks now; later calls and the destructor do nothing more.
  void unlock();
  bool locked() const { return m_locked; }

 private:
  bool m_locked = false;
};

// A run is under way with the Halt button in the Run button's place: busy,
// or shown by the Run handler before (while what a stopped run left is dealt
// with). Esc is a halt request then.
bool Halt_Stands();

// The main window's key-up handling during a run: Esc with no Shift, Ctrl or
// Alt asks for a halt (g_Halt, and the Halt button reads "HALTING") once.
// keyCode is a Qt::Key value, shift 1 Shift, 2 Ctrl, 4 Alt. Returns whether
// the key was a halt request.
bool Halt_On_Escape(int keyCode, int shift);

}  // namespace ostrevin::mainwindow
