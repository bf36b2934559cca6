#pragma once

class QWidget;

// Qt 6.4 draws the label of a push button with an icon in a right-to-left window at the far edge
// of the button, away from its icon (the label's alignment is mirrored twice), where its first
// letter meets the border. Gives each such button of the window a style that draws the label
// beside its icon; a left-to-right window is left as it is.
void KeepIconButtonLabelsBesideTheirIcons(QWidget* window);
