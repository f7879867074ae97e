#pragma once
// The file-title and video-title groups of the main window's "Other Options"
// frame. Each offers three ways, strongest first: remove the title, set a
// custom text, or set the title from the video's file name (always, or only
// when the source has none); a run takes the first ticked one. The cascades
// grey the weaker ways while a stronger one is ticked, the custom box's
// caption tells whether a custom text is stored, and the custom text is
// edited in the custom title dialog (dialogs/custom_title_dialog.h) through
// the custom box's pop-up or the Settings menu. Handlers of
// windows().Startform's models; nothing here touches a widget.

#include <QString>

#include "forms/forms.h"

namespace ostrevin::mainwindow {

// The fixed texts of the two groups.
inline constexpr const char* kFileTitleEmpty = "Set Custom File Title (empty)";
inline constexpr const char* kFileTitleStored = "Set Custom File Title (NOT empty)";
inline constexpr const char* kFileTitleDialog = "Set Custom File Title";
inline constexpr const char* kVideoTitleEmpty = "Set Custom Video Title (empty)";
inline constexpr const char* kVideoTitleStored = "Set Custom Video Title (NOT empty)";
inline constexpr const char* kVideoTitleDialog = "Set Custom Video Title";

// One of the two groups.
struct Title_Group {
  forms::CheckBox* remove;  // "Remove ... Title"
  forms::CheckBox* custom;  // "Set Custom ... Title (empty)" / "(NOT empty)"
  forms::PictureBox* customPicture;
  forms::CheckBox* set;     // "Set ... Title" from the file name
  forms::OptionButtonArray* options;  // item 1 "If Empty", item 2 "Always"
  forms::MenuItem* popup;
  forms::MenuItem* popupItem;
  QString* text;  // g_CustomFileTitle / g_CustomVideoTitle
  const char* emptyCaption;
  const char* storedCaption;
  const char* dialogCaption;
};
Title_Group File_Title_Group();
Title_Group Video_Title_Group();

// Cascade T1, the remove box released (ready): ticked, the custom box, the set
// box and its options are greyed; unticked, the custom box is usable and,
// while it is unticked, the set box too (and its options while the set box
// is ticked); a ticked custom box leaves the set box and its options as they
// are.
void Remove_Title_Released(const Title_Group& g);
// Cascade T2, the custom box changed (ready): ticked, the set box and its
// options are greyed; unticked, the set box is usable and its options while
// it is ticked.
void Custom_Title_Changed(const Title_Group& g);
// Cascade T3, the set box changed (ready, and not while the window unloads):
// its options are usable exactly while it is ticked.
void Set_Title_Changed(const Title_Group& g);

// The refresh step, after every hand-off and every pop-up of the custom box:
// without a custom text the box shows the empty caption and is unticked;
// with one it shows the stored caption and keeps its value. The box is
// fitted to its caption (its picture as wide), the enabled states of the
// group are applied afresh from its boxes, and the focus goes to the hidden
// button.
void Update_Custom_Title_Box(const Title_Group& g);
void Update_CustomFileTitle_Box();
void Update_CustomVideoTitle_Box();

// The hand-off: the group's text goes to the custom title dialog under the
// group's dialog caption; what the dialog leaves becomes the group's text;
// then the refresh step. The pop-up items and the Settings menu's "Set
// Custom File Title" and "Set Custom Video Title" run it.
void Custom_Title_Hand_Off(const Title_Group& g);
void mnu_PopupCFT1_Click();
void mnu_PopupCVT1_Click();

// A release over the custom box or its picture, at any time: the right button
// opens the group's pop-up over the picture, 3 pixels higher; once it has
// closed, chosen or not, the refresh step runs. Other buttons do nothing.
void Custom_Title_Box_Released(const Title_Group& g, int button);

// Connects the handlers of both groups. Running it again replaces the
// connections it made.
void Install_Title_Option_Handlers();

}  // namespace ostrevin::mainwindow
