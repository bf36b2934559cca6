#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRgb>
#include <algorithm>
#include <cmath>

// Measures on rendered controls: the colour that fills most of a picture (a key's face, a
// label's background), the text's ink on it, and their contrast as WCAG 2 defines it.

inline QRgb MostCommonColour(const QImage& picture) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y) | 0xff000000u];
  QRgb common = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) {
      most = it.value();
      common = it.key();
    }
  return common;
}

inline double RelativeLuminance(QRgb colour) {
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) +
         0.0722 * linear(qBlue(colour));
}

inline double ContrastRatio(QRgb a, QRgb b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the strongest ink in `area` of the picture against the colour that fills most
// of that area: the full-strength pixels of the text's strokes.
inline double TextContrast(const QImage& picture, const QRect& area) {
  const QImage part = picture.copy(area);
  const QRgb face = MostCommonColour(part);
  double strongest = 1.0;
  for (int y = 0; y < part.height(); ++y)
    for (int x = 0; x < part.width(); ++x)
      strongest = std::max(strongest, ContrastRatio(part.pixel(x, y) | 0xff000000u, face));
  return strongest;
}

// The picture cut down to the box around everything not in its most common colour.
inline QImage InkOnly(const QImage& picture) {
  const QRgb background = MostCommonColour(picture);
  QRect box;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, y) | 0xff000000u) != background) box |= QRect(x, y, 1, 1);
  return picture.copy(box).convertToFormat(QImage::Format_RGB32);
}
