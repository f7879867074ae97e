/*
 * Implements the recording test double for the platform seams. Each seam method appends a SeamCall
 * describing its arguments to calls. It then answers from the matching queue, or with a fixed
 * default when that queue is empty. showModal runs the handler registered under the form name,
 * which lets a test act while the modal is shown. FakeSeamsScope installs the double through
 * platform::setSeams for its lifetime and puts back the previous seams on destruction.
 */
#include "tests/support/fake_seams.h"

namespace ostrevin::test {

// Filters in call order, so callsOf("popupMenu")[1] is the second pop-up asked for.
QVector<SeamCall> FakeSeams::callsOf(const QString& seam) const {
  QVector<SeamCall> out;
  for (const SeamCall& c : calls)
    if (c.seam == seam) out << c;
  return out;
}

int FakeSeams::messageBox(const QString& prompt, int style, const QString& title) {
  // Delegating gives plain boxes and boxes with details one shared record format and one answer
  // queue.
  return messageBoxWithDetails(prompt, style, title, {});
}

int FakeSeams::messageBoxWithDetails(const QString& prompt, int style, const QString& title, const QString& details) {
  calls.push_back({QStringLiteral("messageBox"), title, prompt, style, details});
  if (!messageBoxAnswers.isEmpty()) return messageBoxAnswers.dequeue();
  // Only the button bits of style decide the default: a Yes/No or Yes/No/Cancel box answers Yes,
  // and any other box answers OK.
  const int buttons = style & platform::msg::ButtonMask;
  return buttons == platform::msg::YesNo || buttons == platform::msg::YesNoCancel ? platform::msg::AnswerYes
                                                                                  : platform::msg::AnswerOK;
}

QString FakeSeams::browseForFolder(const QString& title, const QString& startFolder) {
  calls.push_back({QStringLiteral("browseForFolder"), title, startFolder, 0});
  return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

QString FakeSeams::openFile(const platform::OpenFileRequest& request) {
  calls.push_back({QStringLiteral("openFile"), request.title, request.initialFolder, 0});
  openFileRequests.push_back(request);
  return openFileAnswers.isEmpty() ? QString() : openFileAnswers.dequeue();
}

int FakeSeams::popupMenu(const QString& menuName, const QStringList& captions) {
  return popupMenuAt(menuName, captions, platform::PopupPlace{});
}

int FakeSeams::popupMenuAt(const QString& menuName, const QStringList& captions, const platform::PopupPlace& place) {
  // Captions are joined with '|', so {"Open","Delete"} is recorded as "Open|Delete". A queued
  // index is returned as it is, with no range check against the captions.
  calls.push_back({QStringLiteral("popupMenu"), menuName, captions.join(QLatin1Char('|')), 0});
  popupPlaces.push_back(place);
  return popupAnswers.isEmpty() ? -1 : popupAnswers.dequeue();
}

void FakeSeams::showModal(const QString& formName) {
  calls.push_back({QStringLiteral("showModal"), formName, QString(), 0});
  // A form with no handler is only recorded, and the call returns at once.
  if (auto it = modalHandlers.find(formName); it != modalHandlers.end()) (*it)();
}

bool FakeSeams::shellOpen(const QString& path) {
  calls.push_back({QStringLiteral("shellOpen"), QString(), path, 0});
  return shellOpenResult;
}

// The fake is installed in the initialiser, so m_previous holds whatever setSeams hands back, and
// the destructor reinstalls exactly that.
FakeSeamsScope::FakeSeamsScope() : m_previous(platform::setSeams(&m_fake)) {}
FakeSeamsScope::~FakeSeamsScope() { platform::setSeams(m_previous); }

}  // namespace ostrevin::test
