#include "app/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The motif is drawn on a 100 x 100 grid and scaled to the pixmap.
constexpr double kGrid = 100.0;

void DrawCard(QPainter& painter) {
  QLinearGradient face(0, 10, 0, 60);
  face.setColorAt(0, QColor(0x4a, 0x8b, 0xe8));
  face.setColorAt(1, QColor(0x1c, 0x4a, 0xa0));
  painter.setPen(QPen(QColor(0x12, 0x30, 0x68), 1.5));
  painter.setBrush(face);
  painter.drawRoundedRect(QRectF(16, 10, 68, 50), 5, 5);

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x18, 0x18, 0x18));
  painter.drawRect(QRectF(16.8, 18, 66.4, 9));

  painter.setBrush(QColor(0xe0, 0xb8, 0x40));
  painter.drawRoundedRect(QRectF(24, 33, 12, 9), 2, 2);
}

void DrawReader(QPainter& painter) {
  QLinearGradient body(0, 48, 0, 92);
  body.setColorAt(0, QColor(0x5a, 0x66, 0x70));
  body.setColorAt(1, QColor(0x22, 0x2a, 0x30));
  painter.setPen(QPen(QColor(0x14, 0x18, 0x1c), 1.5));
  painter.setBrush(body);
  painter.drawRoundedRect(QRectF(6, 48, 88, 42), 8, 8);

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x0a, 0x0a, 0x0a));
  painter.drawRoundedRect(QRectF(12, 51, 76, 5), 2, 2);

  painter.setBrush(QColor(0x3c, 0xd0, 0x50));
  painter.drawEllipse(QPointF(82, 78), 4, 4);
}

}  // namespace

QPixmap ProgramIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / kGrid, size / kGrid);
  DrawCard(painter);
  DrawReader(painter);
  return pixmap;
}
