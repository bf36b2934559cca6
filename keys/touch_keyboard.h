#pragma once

#include <QWidget>

// The on-screen keyboard of the main window. For now it only holds its place in the layout.
class TouchKeyboard : public QWidget {
  Q_OBJECT

 public:
  explicit TouchKeyboard(QWidget* parent = nullptr);

  QSize sizeHint() const override;
};
