#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

#include "typing/swipe_check.h"
#include "typing/swipe_keys.h"

class QSocketNotifier;

// Turns the key events of an input event device (struct input_event, read from `fd`) into the
// reader's keys and hands over each swipe: the keys up to the end of the expected postamble, or
// up to a pause of kSwipePauseMs. Key repeats are not keys.
class SwipeListener : public QObject {
 public:
  using SwipeSink = std::function<void(const QList<SwipeKey>& keys)>;
  // Told when the device cannot be read any more (unplugged), with the reason.
  using FailureSink = std::function<void(const QString& reason)>;

  SwipeListener(int fd, SwipeExpectation expectation, SwipeSink swiped, FailureSink failed);
  ~SwipeListener() override;
  SwipeListener(const SwipeListener&) = delete;
  SwipeListener& operator=(const SwipeListener&) = delete;

 private:
  void ReadEvents();
  void EndSwipe();

  int fd_;
  SwipeExpectation expectation_;
  SwipeSink swiped_;
  FailureSink failed_;
  QSocketNotifier* notifier_;
  QTimer pause_;
  SwipeKeyCollector collector_;
};
