#pragma once

#include <QHash>

#include "core/config/files/Field.h"
#include "core/platform/Status.h"

namespace kelvo {

// How reading a file's rows ended. A refused value is a hand edit gone wrong: it is told, and the file
// stays as it is for the person to mend. Any other failure means that the file is damaged.
class [[nodiscard]] ReadStatus {
public:
    ReadStatus(Status status) : status_(std::move(status)) {}  // a failure is damage
    static ReadStatus BadHandEdit(const QString& message);

    explicit operator bool() const { return bool(status_); }
    bool IsBadHandEdit() const { return badHandEdit_; }
    QString Message() const { return status_.Message(); }

private:
    Status status_;
    bool badHandEdit_ = false;
};

// The content of an XML settings file: typed columns, and rows that hold a text for each.
// Columns and rows that a program does not know pass through it unchanged.
class DataTable {
public:
    // A table with the columns of `fields` and no row.
    explicit DataTable(const Fields& fields = {});

    // Nothing when the text is no such table.
    static std::optional<DataTable> FromXml(const QString& xml);
    QByteArray ToXml() const;  // UTF-8

    // Brings an older file up to date: adds the columns that it lacks and corrects widths.
    // Refuses a table that lacks a column that every version has.
    ReadStatus Upgrade(const std::vector<Column>& current);

    const std::vector<Column>& Columns() const { return columns_; }
    int RowCount() const { return int(rows_.size()); }
    std::optional<int> FindRow(const QString& column, const QString& text) const;

    // Fills the variables behind `fields` from a row. The message names the row, counted from 1 in the
    // order of the file, and the column.
    ReadStatus Read(int row, const Fields& fields) const;
    // Both fail on a value that its column cannot hold: nothing is ever cut.
    Status Write(int row, const Fields& fields);
    Status Append(const Fields& fields);

    bool operator==(const DataTable&) const = default;

private:
    using Row = QHash<QString, QString>;

    std::vector<Column> columns_;
    std::vector<Row> rows_;
};

}  // namespace kelvo
