#pragma once
// The five folder boxes of the main window (video, audio, subtitles, chapters,
// target): the right-click pop-ups and their browse items, the drops, the
// arrows that open the two recent-folder drop-downs and the check boxes of the
// three optional boxes. Handlers of windows().Startform's models; nothing here
// touches a widget.

#include <QString>

#include "dialogs/recent_folders_dropdown.h"

class QMimeData;

namespace ostrevin::mainwindow {

// The five boxes, top to bottom.
enum class Folder_Box { Video, Audio, Subs, Chapters, Target };

// A mouse release over a box's picture, path label or fault label (x and y in
// twips within the clicked control): the right button opens the box's one-item
// pop-up menu 100 pixels left of and 12 pixels above the point given by the
// box picture's position plus the pointer's; its item browses for the folder.
// Other buttons do nothing. Acts whether or not the window is ready, but not
// while a run is under way (from the release of the Run button on).
void Folder_Box_MouseUp(Folder_Box box, int button, int shift, int x, int y);

// A key pressed while the video or target box, or its arrow, has the focus
// (key codes are Qt::Key values, shift 1 Shift, 2 Ctrl, 4 Alt): Alt+Down or F4
// opens the box's recent-folder list, as a click on its arrow does.
void Folder_Box_KeyDown(dialogs::Recent_List list, int keyCode, int shift);

// The pop-up items: the folder browser for that box.
void mnu_PopupVideoBrowse1_Click();
void mnu_PopupAudioBrowse1_Click();
void mnu_PopupSubsBrowse1_Click();
void mnu_PopupChapsBrowse1_Click();
void mnu_PopupTargetBrowse1_Click();

// Drops on the boxes' fault labels. Nothing changes and nothing is shown while
// a run is in progress.
void lbl_VideoPathFault_OLEDragDrop(const QMimeData* data);
void lbl_AudioPathFault_OLEDragDrop(const QMimeData* data);
void lbl_SubsPathFault_OLEDragDrop(const QMimeData* data);
void lbl_ChapsPathFault_OLEDragDrop(const QMimeData* data);
void lbl_TargetPathFault_OLEDragDrop(const QMimeData* data);

// The arrows of the video and target boxes: pressed while a button is down,
// and a click opens the recent-folder drop-down over the box (not while a run
// is under way).
void img_SourceMRU_MouseDown();
void img_SourceMRU_MouseUp();
void img_SourceMRU_Click();
void img_TargetMRU_MouseDown();
void img_TargetMRU_MouseUp();
void img_TargetMRU_Click();

// The optional boxes' check boxes: the audio one acts on any mouse release,
// the subtitle and chapter ones on a click once the window is ready.
void chk_AudioPath_MouseUp();
void chk_SubsPath_Click();
void chk_SubsPath_MouseUp();
void chk_ChaptersPath_Click();
void chk_ChaptersPath_MouseUp();

// Connects every handler above to the main window's controls and makes the
// five fault labels take drops. Running it again replaces the connections it
// made before (the handlers never run twice for one event).
void Install_Folder_Box_Handlers();

}  // namespace ostrevin::mainwindow
