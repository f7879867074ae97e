/*
 * Holds the box captions and the title that the batch walks give, and draws them at the event
 * loop's next pass. Per box only the last caption is kept, and for the title only the last text.
 * At most one queued call waits at a time, marked by walkCaptionsPosted. Take_Walk_Captions clears
 * that mark before drawing.
 */
#include "mainwindow/walk_captions.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

#include "forms/forms.h"
#include "mainwindow/captioned_frames.h"
#include "mainwindow/shared_state.h"

namespace ostrevin::mainwindow {
namespace {

// One pass of the event loop takes what waits then.
void takeAtNextPass() {
  MainWindowState& m = mainwin();
  // A call is already queued, so this value joins the same pass.
  if (m.walkCaptionsPosted) return;
  m.walkCaptionsPosted = true;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] { Take_Walk_Captions(); }, Qt::QueuedConnection);
}

}  // namespace

void Show_Box_Caption(const QString& boxName, const QString& caption) {
  if (!QCoreApplication::instance()) {
    Draw_Path_Frame(boxName, caption);
    return;
  }
  QVector<QPair<QString, QString>>& waiting = mainwin().waitingBoxCaptions;
  // A box that is already waiting keeps its place in the order and takes the newer caption.
  const auto same = std::find_if(waiting.begin(), waiting.end(), [&](const auto& w) { return w.first == boxName; });
  if (same != waiting.end())
    same->second = caption;
  else
    waiting.push_back({boxName, caption});
  takeAtNextPass();
}

void Show_Title(const QString& text) {
  if (!QCoreApplication::instance()) {
    forms::windows().Startform.ulbl_Title1->setCaption(text);
    return;
  }
  mainwin().waitingTitle = text;
  takeAtNextPass();
}

void Take_Walk_Captions() {
  MainWindowState& m = mainwin();
  // The mark is cleared first, so a caption given while drawing posts a new pass instead of being
  // left waiting.
  m.walkCaptionsPosted = false;
  // std::exchange empties the list before drawing, so captions given during drawing go to a fresh
  // list.
  for (const auto& [box, caption] : std::exchange(m.waitingBoxCaptions, {})) Draw_Path_Frame(box, caption);
  if (m.waitingTitle) forms::windows().Startform.ulbl_Title1->setCaption(*std::exchange(m.waitingTitle, std::nullopt));
}

}  // namespace ostrevin::mainwindow
