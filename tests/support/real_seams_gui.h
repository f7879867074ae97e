#pragma once
// The seams of a test's program (its FakeSeams, which records every call),
// except that message boxes and pop-up menus are the real ones of the Qt
// seams, in which the test acts once they are up: a box once it is the focus
// window, a pop-up menu once it is the open pop-up. Each is given its act
// once (the next box or pop-up runs the next act); a box or pop-up that has
// no act left is closed as it shows, and one still open 30 s after it
// showed fails the test and is closed.

#include <QMessageBox>
#include <QMenu>
#include <QQueue>
#include <functional>

#include "platform/seams.h"
#include "tests/support/fake_seams.h"

namespace ostrevin::test {

class RealSeams : public platform::Seams {
 public:
  explicit RealSeams(FakeSeams& fake);
  ~RealSeams() override;
  RealSeams(const RealSeams&) = delete;
  RealSeams& operator=(const RealSeams&) = delete;

  // What the test does in the next box or pop-up menu that shows.
  QQueue<std::function<void(QMessageBox&)>> boxActs;
  QQueue<std::function<void(QMenu&)>> popupActs;

  int messageBox(const QString& prompt, int style, const QString& title) override;
  int messageBoxWithDetails(const QString& prompt, int style, const QString& title, const QString& details) override;
  QString browseForFolder(const QString& title, const QString& startFolder) override;
  QString openFile(const platform::OpenFileRequest& request) override;
  int popupMenu(const QString& menuName, const QStringList& captions) override;
  int popupMenuAt(const QString& menuName, const QStringList& captions, const platform::PopupPlace& place) override;
  void showModal(const QString& formName) override;
  bool shellOpen(const QString& path) override;
  QDateTime now() override;

 private:
  FakeSeams& m_fake;
  platform::Seams* m_previous;
};

}  // namespace ostrevin::test
