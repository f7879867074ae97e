#pragma once
// Resource paths of the images the program carries (resources/images, drawn
// for this program). Each holds two looks side by side: the resting one on
// the left, the pressed or flashed one on the right.

#include <QString>

namespace ostrevin {

inline const QString kQuitImage = QStringLiteral(":/images/quit.png");
inline const QString kProcessFailedImage = QStringLiteral(":/images/process_failed.png");
// The arrow that opens a recent-folder list, on the main window and on the drop-down itself.
inline const QString kRecentFoldersImage = QStringLiteral(":/images/mru.png");
// The font buttons of the resizable windows (one look each): smaller, back to
// the standard size, bigger.
inline const QString kFontDecImage = QStringLiteral(":/images/font_dec.png");
inline const QString kFontResetImage = QStringLiteral(":/images/font_reset.png");
inline const QString kFontIncImage = QStringLiteral(":/images/font_inc.png");
// The program's logo, shown by the About window.
inline const QString kLogoImage = QStringLiteral(":/images/logo.png");
// The eye the main window keeps in pic_Eye and shows beside the View Log menu
// item (one look).
inline const QString kEyeImage = QStringLiteral(":/images/eye.png");

}  // namespace ostrevin
