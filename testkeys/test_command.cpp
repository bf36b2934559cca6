// The main window's Test command: the key test window, with the main window disabled meanwhile.
#include "app/main_window.h"
#include "testkeys/tstkeys.h"

void TfrmSettings::Test1Click() {
  if (test_keys_ == nullptr) return;
  // Every opening starts empty, whatever the last one left.
  test_keys_->btnClrClick();
  RunWhileShown(test_keys_);
}
