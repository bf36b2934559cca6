#pragma once

class QWidget;

// Keeps handling events until the window is hidden (or the application is told to quit).
// Blocks in a nested event loop; never spins.
void WaitUntilHidden(QWidget* window);
