#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>

// Runs `command` from the event loop, as a click would, and tells whether it ended the program's
// event loops (QCoreApplication::exit). The application's own loop runs around it, so that an
// exit leaves nothing behind for the next event loop.
inline bool EndsTheProgram(const std::function<void()>& command) {
  bool ended = false;
  QTimer::singleShot(0, [&] {
    QEventLoop click;
    QTimer::singleShot(0, &click, [&] {
      command();
      ended = !click.isRunning();
      click.exit();
    });
    click.exec();
    QCoreApplication::exit(0);
  });
  QCoreApplication::exec();
  return ended;
}
