/*
 * Handles keys for the whole main window and the Help menu item. While a halt stands, only a bare
 * Esc is passed on; otherwise F12 and Alt+F4 act on release, and F1 acts on press.
 */
#include "mainwindow/keys.h"

#include <Qt>

#include "forms/forms.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "mainwindow/close_path.h"
#include "mainwindow/run_lock.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/startup.h"
#include "platform/seams.h"

namespace ostrevin::mainwindow {

void Form_KeyUp(int& keyCode, int& shift) {
  // Only the low three bits count, so a shift of 12 still gives 4.
  const int m = shift & 7;
  if (Halt_Stands()) {
    if (keyCode == Qt::Key_Escape && m == 0) Halt_On_Escape(keyCode, m);
    return;
  }
  if (keyCode == Qt::Key_F12 && m == 0)
    Centre_Main_Window();
  else if (keyCode == Qt::Key_F4 && m == 4)
    Unload_Startform();
}

void Form_KeyDown(int& keyCode, int shift) {
  if (keyCode != Qt::Key_F1 || (shift & 7) != 0) return;
  forms::MenuItem* item = forms::windows().Startform.mnu_Help;
  if (!item->withinReach()) return;
  // Zeroing the caller's key code tells it the key has been used before the click runs.
  keyCode = 0;
  item->doClick();
}

QString Help_Missing_Text() {
  return QStringLiteral("The help file ") + QLatin1Char('"') + QString::fromLatin1(kHelpFileName) +
         QLatin1Char('"') + QStringLiteral(" can not be found") + QStringLiteral("\r\n") +
         QStringLiteral(" in this program's directory.");
}

void mnu_Help_Click() {
  const QString& help = mainwin().g_HelpFile;
  // A missing file only shows the message, and nothing is opened.
  if (!File_Exists(help)) {
    platform::seams().messageBox(Help_Missing_Text(), platform::msg::OKCancel | platform::msg::Exclamation,
                                 QString::fromLatin1(kHelpMissingTitle));
    return;
  }
  platform::seams().shellOpen(help);
}

}  // namespace ostrevin::mainwindow
