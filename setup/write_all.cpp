/*
 * Repeats write until the whole buffer is out, moving past the part each call accepted, so that
 * partial writes are completed.
 */
#include "setup/write_all.h"

#include <unistd.h>

#include <cerrno>

bool WriteAll(int fd, const char* data, qint64 size) {
  qint64 done = 0;
  while (done < size) {
    const ssize_t wrote = ::write(fd, data + done, size_t(size - done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return false;
    if (wrote == 0) {
      errno = ENOSPC;
      return false;
    }
    done += wrote;
  }
  return true;
}
