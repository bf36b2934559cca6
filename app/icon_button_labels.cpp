#include "app/icon_button_labels.h"

#include <QApplication>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>

namespace {

// The label's alignment comes already mirrored for the button's direction: it is drawn as given.
class AbsoluteLabelStyle : public QProxyStyle {
 public:
  explicit AbsoluteLabelStyle(QObject* owner)
      : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
    setParent(owner);
  }

  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                    bool enabled, const QString& text, QPalette::ColorRole role) const override {
    QProxyStyle::drawItemText(painter, rect, flags | Qt::AlignAbsolute, palette, enabled, text,
                              role);
  }
};

}  // namespace

void KeepIconButtonLabelsBesideTheirIcons(QWidget* window) {
  if (!window->isRightToLeft()) return;
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    if (button->icon().isNull() || button->text().isEmpty() || button->isLeftToRight()) continue;
    // Owned by the window, which outlives its buttons.
    button->setStyle(new AbsoluteLabelStyle(window));
  }
}
