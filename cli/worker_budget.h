#pragma once

// How many worker processes a batch may run at once without running out of file descriptors:
// what the descriptor limit (RLIMIT_NOFILE) leaves after those the process holds now and a
// reserve for its own needs, divided by what one worker costs while it runs and while it starts.
// At least 1.
int WorkersAtOnce();
