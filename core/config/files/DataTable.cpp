#include "core/config/files/DataTable.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace kelvo {
namespace {

constexpr QLatin1String kTableTag("TABLE");
constexpr QLatin1String kColumnListTag("COLUMNS");
constexpr QLatin1String kColumnTag("COLUMN");
constexpr QLatin1String kRowListTag("ROWS");
constexpr QLatin1String kRowTag("ROW");

Column ReadColumn(const QXmlStreamAttributes& attributes) {
    return {attributes.value("Name").toString(), attributes.value("Type").toString(),
            attributes.value("Width").toInt()};
}

void WriteColumn(QXmlStreamWriter& xml, const Column& column) {
    xml.writeEmptyElement(kColumnTag);
    xml.writeAttribute("Name", column.name);
    xml.writeAttribute("Type", column.type);
    if (column.width > 0)
        xml.writeAttribute("Width", QString::number(column.width));
}

bool XmlAllows(QChar character) {
    const char16_t code = character.unicode();
    return code < u' ' ? code == u'\t' || code == u'\n' || code == u'\r' : code < 0xFFFE;
}

Status CheckFit(const Column& column, const std::optional<QString>& text) {
    if (!text || !text->isValidUtf16() || !std::ranges::all_of(*text, XmlAllows))
        return Status::Failure(column.name + " has a value that cannot be stored.");
    if (column.width > 0 && text->size() > column.width)
        return Status::Failure(column.name + " is too long to be stored.");
    return Status::Ok();
}

}  // namespace

ReadStatus ReadStatus::BadHandEdit(const QString& message) {
    ReadStatus refused(Status::Failure(message));
    refused.badHandEdit_ = true;
    return refused;
}

DataTable::DataTable(const Fields& fields) {
    for (const Field& field : fields)
        columns_.push_back(field.column);
}

std::optional<DataTable> DataTable::FromXml(const QString& xml) {
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement() || reader.name() != kTableTag)
        return std::nullopt;
    DataTable table;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == kColumnTag) {
            table.columns_.push_back(ReadColumn(reader.attributes()));
        } else if (reader.name() == kRowTag) {
            Row& row = table.rows_.emplace_back();
            for (const QXmlStreamAttribute& cell : reader.attributes())
                row[cell.name().toString()] = cell.value().toString();
        }
    }
    return reader.hasError() ? std::nullopt : std::optional(table);
}

QByteArray DataTable::ToXml() const {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(kTableTag);

    xml.writeStartElement(kColumnListTag);
    for (const Column& column : columns_)
        WriteColumn(xml, column);
    xml.writeEndElement();

    xml.writeStartElement(kRowListTag);
    for (const Row& row : rows_) {
        xml.writeEmptyElement(kRowTag);
        for (const Column& column : columns_) {
            if (row.contains(column.name))
                xml.writeAttribute(column.name, row[column.name]);
        }
    }
    xml.writeEndDocument();
    return bytes;
}

ReadStatus DataTable::Upgrade(const std::vector<Column>& current) {
    for (const Column& wanted : current) {
        const auto present = std::ranges::find(columns_, wanted.name, &Column::name);
        if (present != columns_.end()) {
            present->width = wanted.width;
            continue;
        }
        if (!wanted.addedAs)
            return ReadStatus::BadHandEdit("the column " + wanted.name + " is missing");
        columns_.push_back(wanted);
        for (Row& row : rows_)
            row[wanted.name] = *wanted.addedAs;
    }
    return Status::Ok();
}

std::optional<int> DataTable::FindRow(const QString& column, const QString& text) const {
    for (int row = 0; row < RowCount(); ++row) {
        if (rows_[row].value(column) == text)
            return row;
    }
    return std::nullopt;
}

ReadStatus DataTable::Read(int row, const Fields& fields) const {
    for (const Field& field : fields) {
        if (!field.parse || field.parse(rows_.at(row).value(field.column.name)))
            continue;
        const QString cell = QString("row %1, column %2").arg(row + 1).arg(field.column.name);
        if (field.expected.isEmpty())
            return Status::Failure(cell + " cannot be read");
        return ReadStatus::BadHandEdit(cell + " does not hold " + field.expected);
    }
    return Status::Ok();
}

Status DataTable::Write(int row, const Fields& fields) {
    for (const Field& field : fields) {
        if (!field.format)
            continue;
        const std::optional<QString> text = field.format();
        if (Status fits = CheckFit(field.column, text); !fits)
            return fits;
        rows_.at(row)[field.column.name] = *text;
    }
    return Status::Ok();
}

Status DataTable::Append(const Fields& fields) {
    rows_.emplace_back();
    return Write(RowCount() - 1, fields);
}

}  // namespace kelvo
