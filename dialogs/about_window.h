#pragma once
// The About window (frm_Splash): the program's name, version, the author line
// with the date and the company, and a countdown from 8 in its corner. The
// About menu item shows it modeless, owned by the main window, which stays
// usable meanwhile; it hides itself when the countdown ends, or at once on a
// click anywhere on it except the countdown, or on a key that types a
// character. While it counts, the main window is out of the keep-on-top
// state until the first tick or the dismissal. Handlers on the model; no
// widget is touched.

#include <QDate>
#include <QLocale>
#include <QString>

namespace ostrevin::dialogs {

// "Version " and the program's major, minor and revision numbers ("2.5.5"
// for version 2.5.5, and for a four-part version 2.5.0.5).
QString About_Version_Text(const QString& programVersion);
// "By Vardelune", three blanks and the date as "dddd, mmmm dd, yyyy" in the
// locale's language ("Thursday, March 07, 2024").
QString About_Author_Line(const QDate& date, const QLocale& locale);

// The load step: the window's size, the panel centred, the texts (the date
// of the day the window is first used), the countdown in the corner.
void Splash_Load();
// An activation: starts the countdown at 8 when it is not running since the
// last tick, and takes the main window out of the keep-on-top state.
void Splash_Activate();
// A tick of the countdown: one second less; the main window back on top
// while g_KeepTopmost is set; at 0 the window hides.
void Splash_Timer();
// A click on the window or on anything in its panel, or a typed character:
// the countdown stops and the window hides.
void Splash_Dismiss();

// The menu item "&About Ostrevin": the window is shown (centred over the
// main window the first time, later where it was) and activated; shown
// already, it is activated again.
void mnu_AboutProgram_Click();

// Connects the handlers to the window's model and the menu item to the main
// window's. Running it again replaces the connections it made.
void Install_About_Handlers();

}  // namespace ostrevin::dialogs
