// Start-up of kardivo-setup against a bare Qt main window and against its own form built by uic
// with no logic (the same contents), in the same run: each is started in turn, offscreen, until
// its first window is exposed (the preloaded probe reports and ends it). Prints the median of each
// and their ratios. Usage: kardivo-startup-bench [REPETITIONS]

#include <time.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Startup {
  double wall_ms;
  double cpu_ms;
  double peak_mb;
};

struct Program {
  const char* name;
  QString path;
  QStringList arguments;
  std::vector<Startup> runs;
};

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::optional<Startup> Measure(const Program& program, const QTemporaryDir& home) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KARDIVO_STARTUP_PROBE));
  // Whatever the program keeps between runs stays out of the user's own folders.
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(home.path());
  process.setStandardErrorFile(QProcess::nullDevice());
  const double started = MonotonicSeconds();
  process.start(program.path, program.arguments);
  if (!process.waitForFinished(60000)) return std::nullopt;
  // The probe's line: "exposed SECONDS cpu SECONDS peak_kb KILOBYTES".
  const QList<QByteArray> words = process.readAllStandardOutput().simplified().split(' ');
  if (words.size() != 6 || words[0] != "exposed" || words[2] != "cpu" || words[4] != "peak_kb")
    return std::nullopt;
  bool exposed_read = false;
  bool cpu_read = false;
  bool peak_read = false;
  const double exposed = words[1].toDouble(&exposed_read);
  const double cpu = words[3].toDouble(&cpu_read);
  const double peak_kb = words[5].toDouble(&peak_read);
  if (!exposed_read || !cpu_read || !peak_read) return std::nullopt;
  return Startup{(exposed - started) * 1000, cpu * 1000, peak_kb / 1024};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double MedianOf(const Program& program, double Startup::*field) {
  std::vector<double> values;
  values.reserve(program.runs.size());
  for (const Startup& run : program.runs) values.push_back(run.*field);
  return Median(values);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int repetitions = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 9;
  QTemporaryDir home;
  if (!home.isValid()) {
    // Here and below the status tells the failure even when standard error cannot.
    (void)std::fprintf(stderr, "kardivo-startup-bench: no temporary folder\n");
    return 1;
  }
  const QString bare_window = QStringLiteral(KARDIVO_BARE_WINDOW);
  Program programs[] = {{"kardivo-setup", QStringLiteral(KARDIVO_SETUP), {}, {}},
                        {"bare window", bare_window, {}, {}},
                        {"window + text", bare_window, {QStringLiteral("--text")}, {}},
                        {"same form", QStringLiteral(KARDIVO_FORM_WINDOW), {}, {}}};
  // One start of each that is not counted fills the caches; then they take turns, so that the
  // load of a shared machine falls on all alike.
  for (int round = -1; round < repetitions; ++round) {
    for (Program& program : programs) {
      const std::optional<Startup> startup = Measure(program, home);
      if (!startup) {
        (void)std::fprintf(stderr, "kardivo-startup-bench: %s did not report its first window\n",
                           program.name);
        return 1;
      }
      if (round >= 0) program.runs.push_back(*startup);
    }
  }
  std::printf("Start-up to the first exposed window, offscreen, median of %d runs each:\n",
              repetitions);
  for (const Program& program : programs) {
    std::printf("  %-14s %7.1f ms wall  %7.1f ms processor  %6.1f MB peak resident\n", program.name,
                MedianOf(program, &Startup::wall_ms), MedianOf(program, &Startup::cpu_ms),
                MedianOf(program, &Startup::peak_mb));
  }
  for (const Program* yardstick : {&programs[1], &programs[2], &programs[3]}) {
    std::printf("  kardivo-setup / %-14s %5.2f wall  %5.2f processor  %5.2f memory\n",
                yardstick->name,
                MedianOf(programs[0], &Startup::wall_ms) / MedianOf(*yardstick, &Startup::wall_ms),
                MedianOf(programs[0], &Startup::cpu_ms) / MedianOf(*yardstick, &Startup::cpu_ms),
                MedianOf(programs[0], &Startup::peak_mb) / MedianOf(*yardstick, &Startup::peak_mb));
  }
  return 0;
}
