#pragma once

#include <QPixmap>

// The program's picture (desktop/io.github.kardivo.Setup.svg, the same file the desktop's menu
// shows), rendered as a square of `size` pixels.
QPixmap ProgramIcon(int size);
