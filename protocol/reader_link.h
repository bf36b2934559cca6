#pragma once

class HidDevice;
class UserInterface;
class Waits;

// What the transactions with the reader use, handed to them by whoever runs them: the device they
// talk to, the waits between frames and the user interface whose pending events run meanwhile.
struct ReaderLink {
  UserInterface& ui;
  Waits& waits;
  // The current device; none until one is selected, and none again once its object is freed.
  HidDevice* device = nullptr;
  // The abort request: set when the main window closes or the tool gets a signal; a transaction
  // under way then ends as aborted by the user, and the settle pause ends early.
  bool f_do_close_app = false;
};
