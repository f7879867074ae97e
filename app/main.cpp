// Ostrevin: puts whole folders of video files through mkvmerge.

#include <QApplication>

#include "app/program.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  return ostrevin::Run_Program(QCoreApplication::applicationDirPath());
}
