#pragma once

#include <QPixmap>

// The program's picture: a card standing in a swipe reader, drawn at run time at the size asked
// for (a square of `size` pixels, transparent around the motif).
QPixmap ProgramIcon(int size);
