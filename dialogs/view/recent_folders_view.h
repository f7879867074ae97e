#pragma once
// The view of a recent-folder drop-down (frm_SourceMRU or frm_TargetMRU): a
// borderless window over its folder box of the main window, holding a simple
// combo box (a read-only edit line with the list always open beneath it) and
// the arrow at the right end of the edit line. It is shown modally through
// the seams and returns when its model hides.
//
// The list is browsed, then chosen, as a combo box's list is: Up and Down,
// Home and End, Page Up and Page Down move the browsed entry and change no
// folder (the drop-down opens on the box's folder, highlighted and announced;
// when the list does not hold it none is browsed, and Down, Up or Home go to
// the first entry); Enter or Space picks the browsed entry (with none browsed they
// close the drop-down unchanged); Esc closes it unchanged; a click on an
// entry picks it at once, and so does an entry selected by assistive
// technology.

#include <QWidget>

#include "dialogs/recent_folders_dropdown.h"
#include "platform/gui/list_widget.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;

namespace ostrevin::forms {
class Recent_Folders_Form;
}

namespace ostrevin::dialogs {

class RecentFoldersView : public QWidget {
  Q_OBJECT
 public:
  // owner: the main window's view, which the drop-down stays above.
  explicit RecentFoldersView(Recent_List which, QWidget* owner = nullptr);
  ~RecentFoldersView() override;

  // Shows the window modally; returns when its model hides (a pick, Esc, a
  // click on the arrow, the loss of the focus, or a close request from the
  // window manager).
  void runModal();

  QLineEdit* editLine() const { return m_edit; }
  QListWidget* list() const { return m_list; }
  QWidget* arrowBox() const { return m_arrowBox; }
  QLabel* arrowImage() const { return m_arrowImage; }
  // The entry the keys have moved to (-1 for none).
  int browsedRow() const { return m_browsed; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void syncFromModel();
  // Shows the browsed entry as the list's current, selected one.
  void showBrowsed();
  // Moves the browsed entry for a key; false for a key that moves nothing.
  bool browse(const QKeyEvent* key);
  // Picks an entry: the model's list index, whose Click picks.
  void pick(int row);

  Recent_List m_which;
  forms::Recent_Folders_Form& m_model;
  QWidget* m_combo;
  QLineEdit* m_edit;
  platform::ListWidget* m_list;
  QWidget* m_arrowBox;
  QLabel* m_arrowImage;
  bool m_activated = false;  // the window has been active since it was shown
  int m_browsed = -1;        // the entry the keys have moved to, -1 for none
  bool m_following = false;  // the view itself is changing the list's rows or selection
};

// Creates the views of both drop-downs, owned by the main window's view, and
// registers them with the Qt seams' modal shows.
void Install_Recent_Folders_Views(QWidget* owner);

}  // namespace ostrevin::dialogs
