#pragma once

#include "core/platform/Status.h"
#include "core/reports/CountingHistory.h"

namespace kelvo {

enum class TableFormat { Workbook, Csv };

// "<folder>/Counting_<n>", with the first number that no export of any kind has there.
QString NextExportName(const QString& folder);

// Writes all days and channels under the next name. A failure leaves no file.
Status ExportCountingTable(const QString& folder, TableFormat format, const ReportList& days,
                           int channelCount);

}  // namespace kelvo
