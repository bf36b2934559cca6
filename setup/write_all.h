#pragma once

#include <QtGlobal>

// Writes every byte to fd, going on after a signal; false with errno set when it cannot (a write
// that makes no progress counts as a full disk).
bool WriteAll(int fd, const char* data, qint64 size);
