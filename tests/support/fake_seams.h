#pragma once
// A test double for the seams: records every call and answers from what the
// test queued. Nothing in it waits for a person. Install it for the length of
// a test with a FakeSeamsScope.

#include <QDateTime>
#include <QHash>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "platform/seams.h"

namespace ostrevin::test {

struct SeamCall {
  QString seam;   // "messageBox", "browseForFolder", "openFile", "popupMenu", "showModal", "shellOpen"
  QString title;  // box title, picker title, menu name or form name
  QString text;   // box prompt, start folder, or the captions joined by "|"
  int style = 0;  // message-box style
  QString details{};  // a message box's details text ("" for none)
};

class FakeSeams : public platform::Seams {
 public:
  // Answers, taken in order; when a queue is empty the default answer is used.
  QQueue<int> messageBoxAnswers;        // default: OK (or Yes for Yes/No boxes)
  QQueue<QString> folderAnswers;        // default: "" (cancelled)
  QQueue<QString> openFileAnswers;      // default: "" (cancelled)
  QQueue<int> popupAnswers;             // default: -1 (dismissed)
  bool shellOpenResult = true;
  QDateTime clock = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0));
  // What a modal window does while it is "shown": runs the handler for its name.
  QHash<QString, std::function<void()>> modalHandlers;

  QVector<SeamCall> calls;
  QVector<platform::OpenFileRequest> openFileRequests;
  // Where each pop-up menu was asked to open, in call order (an empty form
  // name for a pop-up opened at the mouse).
  QVector<platform::PopupPlace> popupPlaces;

  // The calls of one seam.
  QVector<SeamCall> callsOf(const QString& seam) const;
  int count(const QString& seam) const { return static_cast<int>(callsOf(seam).size()); }

  int messageBox(const QString& prompt, int style, const QString& title) override;
  // Recorded as a "messageBox" call with its details.
  int messageBoxWithDetails(const QString& prompt, int style, const QString& title, const QString& details) override;
  QString browseForFolder(const QString& title, const QString& startFolder) override;
  QString openFile(const platform::OpenFileRequest& request) override;
  int popupMenu(const QString& menuName, const QStringList& captions) override;
  int popupMenuAt(const QString& menuName, const QStringList& captions, const platform::PopupPlace& place) override;
  void showModal(const QString& formName) override;
  bool shellOpen(const QString& path) override;
  QDateTime now() override { return clock; }
};

// Installs a FakeSeams for the scope's life and restores the previous seams.
class FakeSeamsScope {
 public:
  FakeSeamsScope();
  ~FakeSeamsScope();
  FakeSeams* operator->() { return &m_fake; }
  FakeSeams& operator*() { return m_fake; }

 private:
  FakeSeams m_fake;
  platform::Seams* m_previous;
};

}  // namespace ostrevin::test
