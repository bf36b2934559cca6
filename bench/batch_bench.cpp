// kardivo program --each with 1, 2, 4 and 8 emulated readers at once and the real timers: the wall
// time of each batch against one reader's run, and the processor time each reader's run takes
// (its worker process; the batch's own process counted in). Then 500 emulated readers under a
// descriptor limit of 256 with the waits shortened: the batch runs as many workers at once as the
// limit allows, so its wall time is held against that many readers' turns of one run, and its
// peak descriptors and memory are shown. The system's devices are hidden behind an empty umockdev
// tree, so no real reader is ever programmed.

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

double ChildrenProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

constexpr int kManyReaders = 500;
constexpr rlim_t kDescriptorLimit = 256;
constexpr int kWaitPercent = 50;
constexpr double kAllowedOverTurns = 1.1;
constexpr int kPollMs = 50;
constexpr int kMemoryEvery = 10;

QList<qint64> Children(qint64 pid) {
  QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
  QList<qint64> children;
  if (!file.open(QIODevice::ReadOnly)) return children;
  for (const QByteArray& child : file.readAll().split(' '))
    if (!child.trimmed().isEmpty()) children << child.trimmed().toLongLong();
  return children;
}

// A process's memory in MB from its smaps_rollup: "Rss:" or "Pss:" (shared pages divided
// among the processes that share them, so that the workers' Qt pages are counted once).
double MemoryMb(qint64 pid, const QByteArray& field) {
  QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
  if (!rollup.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : rollup.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(field.size()).trimmed().split(' ').front().toDouble() / 1000.0;
  return 0;
}

// What the batch process held at most while it ran, sampled every kPollMs.
struct Peaks {
  int workers = 0;
  int descriptors = 0;
  double batch_mb = 0;  // resident
  double total_mb = 0;  // proportional, the batch and its workers
};

struct BatchRun {
  double wall = 0;
  int exit_code = -1;
  int done = 0;
  Peaks peaks;
};

BatchRun RunBatch(const QProcessEnvironment& env, int readers) {
  QStringList args{"program", "--fixed", "3", "--each", "--count", QString::number(readers)};
  for (int i = 0; i < readers; ++i) args << QStringLiteral("--emulate-reader");
  QProcess batch;
  batch.setProcessEnvironment(env);
  BatchRun run;
  int samples = 0;
  QTimer sample;
  QObject::connect(&sample, &QTimer::timeout, [&] {
    const qint64 pid = batch.processId();
    if (pid <= 0) return;
    const QList<qint64> workers = Children(pid);
    Peaks& peaks = run.peaks;
    peaks.workers = std::max(peaks.workers, static_cast<int>(workers.size()));
    peaks.descriptors = std::max(
        peaks.descriptors,
        static_cast<int>(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                             .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                             .size()));
    // Memory changes slowly and costs more to read: every kMemoryEvery-th sample.
    if (++samples % kMemoryEvery != 0) return;
    double total = MemoryMb(pid, "Pss:");
    for (const qint64 worker : workers) total += MemoryMb(worker, "Pss:");
    peaks.batch_mb = std::max(peaks.batch_mb, MemoryMb(pid, "Rss:"));
    peaks.total_mb = std::max(peaks.total_mb, total);
  });
  QEventLoop loop;
  QObject::connect(&batch, &QProcess::finished, &loop, &QEventLoop::quit);
  QElapsedTimer clock;
  clock.start();
  batch.start(QStringLiteral(KARDIVO_CLI), args);
  sample.start(kPollMs);
  loop.exec();
  run.wall = static_cast<double>(clock.elapsed()) / 1000.0;
  run.exit_code = batch.exitStatus() == QProcess::NormalExit ? batch.exitCode() : -1;
  for (const QByteArray& line : batch.readAllStandardOutput().split('\n'))
    if (line.contains("  done  ")) ++run.done;
  return run;
}

// 500 readers under the descriptor limit; false when not all were done or the wall time is
// beyond kAllowedOverTurns of the readers' turns.
bool ManyReadersUnderALowDescriptorLimit(QProcessEnvironment env) {
  env.insert(QStringLiteral("KARDIVO_WAIT_PERCENT"), QString::number(kWaitPercent));
  const rlimit limit{kDescriptorLimit, kDescriptorLimit};
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
    std::perror("setrlimit");
    return false;
  }
  const BatchRun one = RunBatch(env, 1);
  const BatchRun many = RunBatch(env, kManyReaders);
  const int turns = (kManyReaders + many.peaks.workers - 1) / std::max(1, many.peaks.workers);
  const double ratio = many.wall / (turns * one.wall);
  std::printf(
      "\n%d readers, descriptor limit %d, waits at %d %%: %d done, exit %d\n"
      "  one reader's batch %.2f s; %d workers at once, %d turns: %.2f s; wall %.2f s = %.3f x "
      "the turns (allowed %.1f)\n"
      "  peak descriptors %d; peak memory: batch %.1f MB resident, batch and workers %.1f MB "
      "proportional\n",
      kManyReaders, static_cast<int>(kDescriptorLimit), kWaitPercent, many.done, many.exit_code,
      one.wall, many.peaks.workers, turns, turns * one.wall, many.wall, ratio, kAllowedOverTurns,
      many.peaks.descriptors, many.peaks.batch_mb, many.peaks.total_mb);
  return many.done == kManyReaders && many.exit_code == 0 && ratio <= kAllowedOverTurns;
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
      // The exit status tells it if standard error cannot.
      (void)std::fprintf(stderr, "the batch of %d failed: %s\n", readers,
                         batch.readAllStandardError().constData());
      return 1;
    }
    const double wall = static_cast<double>(clock.elapsed()) / 1000.0;
    const double processor = (ChildrenProcessorSeconds() - processor_before) / readers;
    if (readers == 1) one_reader = wall;
    if (std::printf("%7d  %6.2f  %17.2f  %22.3f  %10.2f\n", readers, wall, wall / one_reader,
                    processor, 100.0 * processor / wall) < 0 ||
        std::fflush(stdout) != 0)
      return 1;
  }
  return ManyReadersUnderALowDescriptorLimit(env) ? 0 : 1;
}
