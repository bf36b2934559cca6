// The yardsticks of the start-up figure: an empty Qt main window, started as plainly as possible;
// with --text, one line of text in it, so that it pays for the font set-up as any text does.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  if (QApplication::arguments().contains(QStringLiteral("--text")))
    window.setCentralWidget(new QLabel(QStringLiteral("Kardivo III Setup")));
  window.show();
  return QApplication::exec();
}
