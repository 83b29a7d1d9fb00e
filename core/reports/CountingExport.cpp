#include "core/reports/CountingExport.h"

#include <xlsxwriter.h>

#include <QDir>

#include "core/platform/Files.h"

namespace kelvo {
namespace {

using CountingTable = std::vector<loginfo>;

constexpr const char* kExportEndings[] = {".bmp", ".csv", ".xls", ".xlsx"};
constexpr double kDateWidth = 10;
constexpr double kCountWidth = 5;
constexpr lxw_row_t kHeadRows = 2;

CountingTable LoadHistoryTables(const ReportList& days, int channelCount) {
    CountingTable table;
    for (const ReportListItem& day : days)
        table.push_back(TallyDay(day, channelCount));
    return table;
}

QByteArray ChannelName(int channel) {
    return "CH" + QByteArray::number(channel + 1);
}

QByteArray DateOf(const loginfo& day) {
    return (day.day.left(day.day.size() - 1).replace('_', '/') + day.day.right(1)).toUtf8();
}

Status WriteCsv(const QString& path, const CountingTable& table, int channelCount) {
    QByteArrayList hours;
    for (int hour = 0; hour < kHoursPerDay; ++hour)
        hours << QByteArray::number(hour);

    QByteArrayList lines;
    for (int channel = 0; channel < channelCount; ++channel) {
        lines << ChannelName(channel) << "Hour," + hours.join(",,")
              << "Date" + QByteArray(",IN,OUT").repeated(kHoursPerDay);
        for (const loginfo& day : table) {
            lines << DateOf(day);
            for (const PeopleCounts& counts : day.channels[channel])
                lines.back() += ',' + QByteArray::number(counts.in) + ',' + QByteArray::number(counts.out);
        }
        lines << ",,";
    }
    return WriteFileAtomically(path, lines.join("\r\n") + "\r\n");
}

lxw_col_t InColumn(int hour) {
    return 1 + 2 * hour;
}

void WriteHeads(lxw_worksheet* sheet) {
    worksheet_set_column(sheet, 0, 0, kDateWidth, nullptr);
    worksheet_set_column(sheet, InColumn(0), InColumn(kHoursPerDay) - 1, kCountWidth, nullptr);
    worksheet_write_string(sheet, 0, 0, "Hour", nullptr);
    worksheet_write_string(sheet, 1, 0, "Date", nullptr);
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
        worksheet_write_number(sheet, 0, InColumn(hour), hour, nullptr);
        worksheet_write_string(sheet, 1, InColumn(hour), "IN", nullptr);
        worksheet_write_string(sheet, 1, InColumn(hour) + 1, "OUT", nullptr);
    }
}

void WriteDays(lxw_worksheet* sheet, const CountingTable& table, int channel) {
    for (lxw_row_t row = kHeadRows; const loginfo& day : table) {
        worksheet_write_string(sheet, row, 0, DateOf(day).constData(), nullptr);
        for (int hour = 0; hour < kHoursPerDay; ++hour) {
            const PeopleCounts& counts = day.channels[channel][hour];
            worksheet_write_number(sheet, row, InColumn(hour), counts.in, nullptr);
            worksheet_write_number(sheet, row, InColumn(hour) + 1, counts.out, nullptr);
        }
        ++row;
    }
}

Status WriteWorkbook(const QString& path, const CountingTable& table, int channelCount) {
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    for (int channel = 0; channel < channelCount; ++channel) {
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, ChannelName(channel).constData());
        WriteHeads(sheet);
        WriteDays(sheet, table, channel);
    }
    const lxw_error error = workbook_close(workbook);
    if (error == LXW_NO_ERROR)
        return Status::Ok();
    QFile::remove(path);
    return Status::Failure(path + " - " + lxw_strerror(error));
}

}  // namespace

QString NextExportName(const QString& folder) {
    for (int number = 1;; ++number) {
        const QString name = QDir(folder).filePath("Counting_" + QString::number(number));
        if (std::ranges::none_of(kExportEndings,
                                 [&](const char* ending) { return QFile::exists(name + ending); }))
            return name;
    }
}

Status ExportCountingTable(const QString& folder, TableFormat format, const ReportList& days,
                           int channelCount) {
    const CountingTable table = LoadHistoryTables(days, channelCount);
    const QString name = NextExportName(folder);
    return format == TableFormat::Csv ? WriteCsv(name + ".csv", table, channelCount)
                                      : WriteWorkbook(name + ".xlsx", table, channelCount);
}

}  // namespace kelvo
