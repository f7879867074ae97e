#pragma once
// The seams: every place where the program would wait for a person (message
// boxes, folder and file pickers, pop-up menus, modal windows) or ask the
// desktop for something (opening a document, the clock) goes through one of
// these calls. The program installs the Qt implementation; tests install a
// double that records each call and answers it.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ostrevin::platform {

// Message box styles and answers, with the values the program's texts use.
namespace msg {
inline constexpr int OKOnly = 0;
inline constexpr int OKCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int ButtonMask = 7;
inline constexpr int IconMask = 112;

inline constexpr int AnswerOK = 1;
inline constexpr int AnswerCancel = 2;
inline constexpr int AnswerAbort = 3;
inline constexpr int AnswerRetry = 4;
inline constexpr int AnswerIgnore = 5;
inline constexpr int AnswerYes = 6;
inline constexpr int AnswerNo = 7;
}  // namespace msg

// Where a pop-up menu opens: a point in the client area of the named window,
// in twips (the pop-up may be moved to stay on the screen).
struct PopupPlace {
  QString formName;
  int x = 0;
  int y = 0;
};

struct OpenFileRequest {
  QString title;
  QString initialFolder;
  QString fileName;      // proposed name
  QString filter;        // "Program Files (*.exe)|*.exe|" style: description|pattern pairs
  int filterIndex = 1;
  QString ownerForm;     // name of the window that asks
};

class Seams {
 public:
  virtual ~Seams() = default;

  // A modal message box; returns one of the msg::Answer values.
  virtual int messageBox(const QString& prompt, int style, const QString& title) = 0;
  // The same box with a longer text the user may open and read in it (the
  // box's details), such as a log entry that could not be kept in a file.
  // Seams without such a place show the prompt alone.
  virtual int messageBoxWithDetails(const QString& prompt, int style, const QString& title, const QString& details) {
    (void)details;
    return messageBox(prompt, style, title);
  }
  // A folder picker; returns the chosen folder or "" when cancelled.
  virtual QString browseForFolder(const QString& title, const QString& startFolder) = 0;
  // An open-file picker for one existing file; returns its path or "" when cancelled.
  virtual QString openFile(const OpenFileRequest& request) = 0;
  // A pop-up menu of the given captions at the mouse; returns the chosen index or -1.
  virtual int popupMenu(const QString& menuName, const QStringList& captions) = 0;
  // The same pop-up menu opened at a given place; returns the chosen index or -1.
  // Seams that cannot place a menu show it where popupMenu would.
  virtual int popupMenuAt(const QString& menuName, const QStringList& captions, const PopupPlace& place) {
    (void)place;
    return popupMenu(menuName, captions);
  }
  // Shows the named window modally and returns when it hides.
  virtual void showModal(const QString& formName) = 0;
  // Opens a document or folder with the desktop's default program.
  virtual bool shellOpen(const QString& path) = 0;
  // The current local date and time.
  virtual QDateTime now() = 0;
};

// The installed seams. Until something is installed, a headless default answers:
// boxes answer OK, pickers and menus are cancelled, modal shows return at once,
// shell opens fail, and the clock is the system clock.
Seams& seams();
// Installs the given seams (not owned) and returns the previous ones; nullptr
// restores the headless default.
Seams* setSeams(Seams* seams);

}  // namespace ostrevin::platform
