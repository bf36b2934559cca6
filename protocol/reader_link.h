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
};
