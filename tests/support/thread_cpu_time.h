#pragma once

#include <time.h>

// Processor time used by the calling thread, in milliseconds. A wait that spins burns it; one
// that blocks does not, whatever other threads of the process or other processes do meanwhile.
inline double ThreadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}
