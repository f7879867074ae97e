// Ostrevin: puts whole folders of video files through mkvmerge.

#include "platform/gui/application.h"

#include "app/program.h"
#include "platform/signal_dispositions.h"

int main(int argc, char* argv[]) {
  // Before anything else: no child is made, no file written, with the
  // signals the program was started with.
  ostrevin::platform::Set_Program_Signal_Dispositions();
  ostrevin::platform::Application app(argc, argv);
  return ostrevin::Run_Program(QCoreApplication::applicationDirPath());
}
