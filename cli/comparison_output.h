#pragma once

#include <QJsonObject>
#include <QString>

#include "protocol/reader_memory_comparison.h"

// How two memories differ, for scripts: {"same":false,"fields":[{"field":"min_chars","name":
// "Min characters in Track 2",FIRST:"1",SECOND:"5"}],"addresses":[{"address":5,FIRST:"01",
// SECOND:"05"}]}, each side's values under the key given for it.
QJsonObject ComparisonAsJson(const ReaderMemoryComparison& comparison, const QString& first_key,
                             const QString& second_key);

// A line per differing field ("Min characters in Track 2   1 | 5"), then a line per differing
// address ("Memory 5   01 | 05"); sequence texts in quotes.
QString ComparisonAsText(const ReaderMemoryComparison& comparison);
