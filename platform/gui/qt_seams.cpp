/*
 * Answers the program's seams with modal Qt dialogs and the desktop. Each dialog is parented to
 * the active window, takes its owner's keep-on-top state through takeOwnersKeepOnTop, and runs
 * while a FocusReturn is alive. Message boxes turn the style bits into an icon and a set of
 * standard buttons, then turn the pressed button back into the program's answer code. Modal forms
 * run through runners that windows add to and remove from m_modal by form name. qtSeams hands out
 * one instance, made on first use.
 */
#include "platform/gui/qt_seams.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

#include "platform/gui/focus_return.h"
#include "platform/gui/form_binder.h"
#include "platform/gui/window_binder.h"

namespace ostrevin::platform {

int QtSeams::messageBox(const QString& prompt, int style, const QString& title) {
  return messageBoxWithDetails(prompt, style, title, {});
}

int QtSeams::messageBoxWithDetails(const QString& prompt, int style, const QString& title, const QString& details) {
  const FocusReturn focusBack;
  QMessageBox box(QApplication::activeWindow());
  takeOwnersKeepOnTop(&box);
  box.setTextFormat(Qt::PlainText);
  // The program's texts end their lines with CR LF; show them as plain line breaks.
  box.setText(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  box.setWindowTitle(title);
  // Read in the box's details (Qt's "Show Details..."), as plain text.
  if (!details.isEmpty()) box.setDetailedText(QString(details).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // The icon and the buttons are separate bit fields of style, each masked out on its own; an icon
  // value not listed leaves the box without an icon.
  switch (style & msg::IconMask) {
    case msg::Critical: box.setIcon(QMessageBox::Critical); break;
    case msg::Question: box.setIcon(QMessageBox::Question); break;
    case msg::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case msg::Information: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    int answer;
  };
  QVector<Choice> choices;
  // Any button value not listed falls back to a lone OK button.
  switch (style & msg::ButtonMask) {
    case msg::OKCancel: choices = {{QMessageBox::Ok, msg::AnswerOK}, {QMessageBox::Cancel, msg::AnswerCancel}}; break;
    case msg::AbortRetryIgnore:
      choices = {{QMessageBox::Abort, msg::AnswerAbort}, {QMessageBox::Retry, msg::AnswerRetry},
                 {QMessageBox::Ignore, msg::AnswerIgnore}};
      break;
    case msg::YesNoCancel:
      choices = {{QMessageBox::Yes, msg::AnswerYes}, {QMessageBox::No, msg::AnswerNo},
                 {QMessageBox::Cancel, msg::AnswerCancel}};
      break;
    case msg::YesNo: choices = {{QMessageBox::Yes, msg::AnswerYes}, {QMessageBox::No, msg::AnswerNo}}; break;
    case msg::RetryCancel: choices = {{QMessageBox::Retry, msg::AnswerRetry}, {QMessageBox::Cancel, msg::AnswerCancel}}; break;
    default: choices = {{QMessageBox::Ok, msg::AnswerOK}}; break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const Choice& c : choices)
    if (c.button == pressed) return c.answer;
  // A box closed without a listed button (Escape, the title bar) answers Cancel when it has
  // several choices. Yes/No and single-button boxes answer their first choice instead: Yes for
  // Yes/No, OK for OK.
  return choices.size() > 1 && (style & msg::ButtonMask) != msg::YesNo ? msg::AnswerCancel : choices.front().answer;
}

QString QtSeams::browseForFolder(const QString& title, const QString& startFolder) {
  // A window title has one line: the title's lines are joined by a blank.
  const QString oneLine = QString(title).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  const FocusReturn focusBack;
  QFileDialog dialog(QApplication::activeWindow(), oneLine, startFolder);
  takeOwnersKeepOnTop(&dialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // A cancelled dialog, or one that selected nothing, gives an empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

QString QtSeams::openFile(const OpenFileRequest& request) {
  // "Program Files (*.exe)|*.exe|" → "Program Files (*.exe)"; on this platform
  // an executable has no extension, so the pattern also admits every file.
  QStringList filters;
  const QStringList parts = request.filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  // Only the even-indexed parts (the descriptions) become filters, and a trailing unpaired part is
  // dropped: "A (*.a)|*.a|B (*.b)|*.b" gives "A (*.a)" and "B (*.b)".
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
  filters << QStringLiteral("All files (*)");
  QString start = request.initialFolder;
  // With a file name the dialog starts at that name inside the initial folder, not at the folder
  // alone.
  if (!request.fileName.isEmpty()) start = QFileInfo(request.initialFolder, request.fileName).filePath();
  const FocusReturn focusBack;
  QFileDialog dialog(QApplication::activeWindow(), request.title, start);
  takeOwnersKeepOnTop(&dialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  // filterIndex counts from 1; 0 or an index past the end selects the last entry, "All files (*)".
  dialog.selectNameFilter(filters.value(request.filterIndex - 1, filters.back()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

int QtSeams::popupMenu(const QString&, const QStringList& captions) {
  const FocusReturn focusBack;
  QMenu menu(QApplication::activeWindow());
  QVector<QAction*> actions;
  for (const QString& caption : captions) actions << menu.addAction(caption);
  QAction* chosen = menu.exec(QCursor::pos());
  // The chosen caption's index in captions, or -1 when the menu is dismissed.
  return chosen ? static_cast<int>(actions.indexOf(chosen)) : -1;
}

int QtSeams::popupMenuAt(const QString& menuName, const QStringList& captions, const PopupPlace& place) {
  // The window's client area: a main window's central widget, else the window itself.
  QWidget* client = nullptr;
  // The first visible top-level widget whose object name equals the form name.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() != place.formName || !w->isVisible()) continue;
    auto* main = qobject_cast<QMainWindow*>(w);
    client = main && main->centralWidget() ? main->centralWidget() : w;
    break;
  }
  // No such window is shown: the menu opens at the mouse pointer instead.
  if (!client) return popupMenu(menuName, captions);
  const FocusReturn focusBack;
  QMenu menu(client);
  QVector<QAction*> actions;
  for (const QString& caption : captions) actions << menu.addAction(caption);
  // place.x and place.y are twips from the client area's top-left, turned into pixels and then
  // into screen coordinates.
  QAction* chosen = menu.exec(client->mapToGlobal(QPoint(twipsToPixels(place.x), twipsToPixels(place.y))));
  return chosen ? static_cast<int>(actions.indexOf(chosen)) : -1;
}

void QtSeams::showModal(const QString& formName) {
  // A form name with no runner registered does nothing.
  if (auto it = m_modal.find(formName); it != m_modal.end()) (*it)();
}

bool QtSeams::shellOpen(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

QDateTime QtSeams::now() { return QDateTime::currentDateTime(); }

void QtSeams::registerModal(const QString& formName, std::function<void()> runner) {
  m_modal.insert(formName, std::move(runner));
}

void QtSeams::unregisterModal(const QString& formName) { m_modal.remove(formName); }

QtSeams& qtSeams() {
  static QtSeams s;
  return s;
}

}  // namespace ostrevin::platform
