// kardivo program --each with 1, 2, 4 and 8 emulated readers at once and the real timers: the wall
// time of each batch against one reader's run, and the processor time each reader's run takes
// (its worker process; the batch's own process counted in). The system's devices are hidden
// behind an empty umockdev tree, so no real reader is ever programmed.

#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

double ChildrenProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir empty_system;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("libumockdev-preload.so.0"));
  env.insert(QStringLiteral("UMOCKDEV_DIR"), empty_system.path());
  double one_reader = 0;
  std::printf("readers  wall s  wall / one reader  processor s per reader  %% of a core\n");
  for (const int readers : {1, 2, 4, 8}) {
    QStringList args{"program", "--fixed", "3", "--each", "--count", QString::number(readers)};
    for (int i = 0; i < readers; ++i) args << QStringLiteral("--emulate-reader");
    QProcess batch;
    batch.setProcessEnvironment(env);
    const double processor_before = ChildrenProcessorSeconds();
    QElapsedTimer clock;
    clock.start();
    batch.start(QStringLiteral(KARDIVO_CLI), args);
    if (!batch.waitForFinished(300000) || batch.exitCode() != 0) {
      std::fprintf(stderr, "the batch of %d failed: %s\n", readers,
                   batch.readAllStandardError().constData());
      return 1;
    }
    const double wall = static_cast<double>(clock.elapsed()) / 1000.0;
    const double processor = (ChildrenProcessorSeconds() - processor_before) / readers;
    if (readers == 1) one_reader = wall;
    std::printf("%7d  %6.2f  %17.2f  %22.3f  %10.2f\n", readers, wall, wall / one_reader, processor,
                100.0 * processor / wall);
    std::fflush(stdout);
  }
  return 0;
}
