#pragma once

#include <QJsonObject>
#include <QString>

struct SwipeCheck;

// A checked swipe for the terminal and as JSON. The card's characters are left out (the data
// part is told by its length) unless show_data is set.
QString SwipeAsText(int number, const SwipeCheck& check, bool show_data);
QJsonObject SwipeAsJson(const SwipeCheck& check, bool show_data);
