/*
 * Draws the program's SVG picture into transparent square pixmaps, one for each size asked for and
 * in the same order; a single icon is the one-size case.
 */
#include "app/artwork.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap ProgramIcon(int size) { return ProgramIcons({size}).front(); }

QList<QPixmap> ProgramIcons(const QList<int>& sizes) {
  QSvgRenderer renderer(QStringLiteral(":/io.github.kardivo.Setup.svg"));
  QList<QPixmap> pixmaps;
  pixmaps.reserve(sizes.size());
  for (const int size : sizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // The painter must let go of the pixmap before it is copied into the list.
    painter.end();
    pixmaps.push_back(pixmap);
  }
  return pixmaps;
}
