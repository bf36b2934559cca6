#include "app/artwork.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap ProgramIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer(QStringLiteral(":/io.github.kardivo.Setup.svg"));
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}
