#pragma once

#include <QList>
#include <QPixmap>

// The program's picture (desktop/io.github.kardivo.Setup.svg, the same file the desktop's menu
// shows), rendered as a square of `size` pixels.
QPixmap ProgramIcon(int size);

// The same picture at each of `sizes`, from one reading of the file.
QList<QPixmap> ProgramIcons(const QList<int>& sizes);
