#pragma once

#include <QString>

#include "core/platform/Time.h"

namespace kelvo {

// 1234567 gives "1,234,567".
QString FormatThousands(uint64_t number);
// 0 for anything that is no integer once its commas are gone.
int ParseThousands(const QString& text);

enum class TimeDetail { DateOnly, Seconds, Milliseconds };

// `dateFormat` is the DateFormat setting: 1 dd/mm/yyyy, 2 mm/dd/yyyy, 3 "Feb 5, 2010",
// 4 "5 Feb, 2010", anything else yyyy/mm/dd.
QString FormatDateTimeBySetting(FileTime time, int dateFormat, TimeDetail detail);

}  // namespace kelvo
