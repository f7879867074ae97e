#pragma once
// The seams answered by real Qt dialogs and the desktop.

#include <QHash>
#include <QWidget>
#include <functional>

#include "platform/seams.h"

namespace ostrevin::platform {

class QtSeams final : public Seams {
 public:
  int messageBox(const QString& prompt, int style, const QString& title) override;
  int messageBoxWithDetails(const QString& prompt, int style, const QString& title, const QString& details) override;
  QString browseForFolder(const QString& title, const QString& startFolder) override;
  QString openFile(const OpenFileRequest& request) override;
  int popupMenu(const QString& menuName, const QStringList& captions) override;
  int popupMenuAt(const QString& menuName, const QStringList& captions, const PopupPlace& place) override;
  void showModal(const QString& formName) override;
  bool shellOpen(const QString& path) override;
  QDateTime now() override;

  // Windows register how they are shown modally; the runner returns when the window hides.
  void registerModal(const QString& formName, std::function<void()> runner);
  // A window that goes away takes its runner with it.
  void unregisterModal(const QString& formName);

 private:
  QHash<QString, std::function<void()>> m_modal;
};

// The installed Qt seams (created on first use) — for views that register their windows.
QtSeams& qtSeams();

}  // namespace ostrevin::platform
