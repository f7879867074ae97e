/*
 * Holds the process-wide Seams pointer, starting at a headless object that answers without
 * waiting: pickers and menus come back empty or -1, and shell opens fail.
 */
#include "platform/seams.h"

namespace ostrevin::platform {
namespace {

class HeadlessSeams final : public Seams {
 public:
  int messageBox(const QString&, int style, const QString&) override {
    // Only the button bits count: style 36 (YesNo with Question) masks to 4 and answers Yes, while
    // OKOnly, OKCancel and unknown values answer OK.
    switch (style & msg::ButtonMask) {
      case msg::YesNo:
      case msg::YesNoCancel:
        return msg::AnswerYes;
      case msg::AbortRetryIgnore:
        return msg::AnswerAbort;
      case msg::RetryCancel:
        return msg::AnswerCancel;
      default:
        return msg::AnswerOK;
    }
  }
  QString browseForFolder(const QString&, const QString&) override { return {}; }
  QString openFile(const OpenFileRequest&) override { return {}; }
  int popupMenu(const QString&, const QStringList&) override { return -1; }
  void showModal(const QString&) override {}
  bool shellOpen(const QString&) override { return false; }
  QDateTime now() override { return QDateTime::currentDateTime(); }
};

HeadlessSeams g_headless;
Seams* g_current = &g_headless;

}  // namespace

Seams& seams() { return *g_current; }

Seams* setSeams(Seams* s) {
  // Reported as nullptr while headless, so passing it back to setSeams restores the default.
  Seams* previous = g_current == &g_headless ? nullptr : g_current;
  g_current = s ? s : &g_headless;
  return previous;
}

}  // namespace ostrevin::platform
