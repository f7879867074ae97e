// The Qt seams on the offscreen platform: a pop-up menu opened at a place in
// a window's client area, and the model's position of a window that follows
// where the window really lies.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "forms/form.h"
#include "platform/gui/qt_seams.h"
#include "platform/gui/window_binder.h"

using namespace ostrevin;

namespace {

// A pop-up menu that the test fails to close would hold its loop for ever:
// after a long while it is closed and the test fails instead.
void closeIfStuck(QObject* context) {
  QTimer::singleShot(30000, context, [] {
    QWidget* menu = QApplication::activePopupWidget();
    if (!menu) return;
    ADD_FAILURE() << "the pop-up menu stayed open";
    menu->close();
  });
}

TEST(QtSeams, PopUpMenuOpensAtThePlaceInTheClientArea) {
  QMainWindow window;
  window.setObjectName(QStringLiteral("Startform"));
  auto* client = new QWidget(&window);
  window.setCentralWidget(client);
  window.menuBar();  // the client area lies below a menu bar
  window.setGeometry(60, 40, 500, 400);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  QPoint shownAt;
  QStringList captions;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    shownAt = menu->pos();
    for (QAction* a : menu->actions()) captions << a->text();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions().front()).center());
  });
  closeIfStuck(&window);
  const int chosen = platform::qtSeams().popupMenuAt(QStringLiteral("mnu_PopupVideoBrowse"),
                                                     {QStringLiteral("Browse for Video Folder")},
                                                     platform::PopupPlace{QStringLiteral("Startform"), 1500, 750});
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(captions, QStringList{QStringLiteral("Browse for Video Folder")});
  EXPECT_EQ(shownAt, client->mapToGlobal(QPoint(100, 50)));

  // Dismissed.
  QTimer::singleShot(0, [] {
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  });
  EXPECT_EQ(platform::qtSeams().popupMenuAt(QStringLiteral("mnu_PopupVideoBrowse"), {QStringLiteral("Browse")},
                                            platform::PopupPlace{QStringLiteral("Startform"), 0, 0}),
            -1);
}

TEST(WindowBinder, TheModelFollowsWhereTheWindowLies) {
  forms::Form model(QStringLiteral("frm_Test"));
  QWidget window;
  new platform::WindowBinder(model, &window);
  window.setGeometry(90, 70, 300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(model.left(), window.geometry().x() * 15);
  EXPECT_EQ(model.top(), window.geometry().y() * 15);
  window.move(200, 150);
  QApplication::processEvents();
  EXPECT_EQ(model.left(), window.geometry().x() * 15);
  EXPECT_EQ(model.top(), window.geometry().y() * 15);
  EXPECT_NE(model.left(), 90 * 15);
}

}  // namespace
