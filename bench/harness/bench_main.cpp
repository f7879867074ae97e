// The main() of every benchmark program: the benchmark library inside an
// application object (the program's own on the offscreen platform, unless
// another is asked for, for the window benchmarks), or the program's child
// mode when it was started with "--child".

#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstring>

#include "bench/harness/bench_harness.h"

#ifdef OSTREVIN_BENCH_GUI
#include "platform/gui/application.h"
using BenchApplication = ostrevin::platform::Application;
#else
#include <QCoreApplication>
using BenchApplication = QCoreApplication;
#endif

namespace ostrevin::bench {
int Run_Child_Main(const QStringList& args);
}

int main(int argc, char** argv) {
#ifdef OSTREVIN_BENCH_GUI
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) {
    BenchApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.erase(args.begin(), args.begin() + 2);
    return ostrevin::bench::Run_Child_Main(args);
  }
  benchmark::Initialize(&argc, argv);
  BenchApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
