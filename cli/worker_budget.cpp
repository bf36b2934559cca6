#include "cli/worker_budget.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <limits>

namespace {

// The worker's standard output pipe and its process descriptor in the batch, one to spare; while
// it starts, a pipe pair that tells whether it started plus the worker's end of the output pipe.
constexpr int kDescriptorsPerWorker = 3;
constexpr int kStartingDescriptors = 3;
// The log, a device scan, a setup copy, a library opening a file: never counted one by one.
constexpr int kReserve = 16;

// The descriptors the process holds now.
int OpenDescriptors() {
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return 0;
  int count = 0;
  while (const dirent* entry = ::readdir(folder))
    if (entry->d_name[0] != '.') ++count;
  ::closedir(folder);
  return count - 1;  // the folder's own
}

}  // namespace

int WorkersAtOnce() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    limit.rlim_cur = 1024;
  const auto usable =
      static_cast<long long>(std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<int>::max()));
  const long long spare = usable - OpenDescriptors() - kReserve - kStartingDescriptors;
  return static_cast<int>(std::max(1LL, spare / kDescriptorsPerWorker));
}
