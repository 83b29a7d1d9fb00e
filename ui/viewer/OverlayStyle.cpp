#include "ui/viewer/OverlayStyle.h"

#include <QFileInfo>
#include <QVariantMap>

#include "core/foundation/Bytes.h"
#include "core/platform/Files.h"

namespace kelvo {
namespace {

// The file: a signature, two names, then named and typed values up to an empty name, and a zero.
constexpr char kFileName[] = "/Color_Loc.bin";
const QByteArray kSignature = "TPF0";

enum ValueType : uint8_t { kInt8 = 2, kInt16, kInt32, kString = 6, kIdentifier, kFalse, kTrue, kSet = 11 };

// A font's height is in pixels at 96 to the inch.
constexpr double kPixelsPerPoint = 96.0 / 72;

const struct FontStyle {
    const char* name;
    bool (QFont::*get)() const;
    void (QFont::*set)(bool);
} kFontStyles[] = {
    {"fsBold", &QFont::bold, &QFont::setBold},
    {"fsItalic", &QFont::italic, &QFont::setItalic},
    {"fsUnderline", &QFont::underline, &QFont::setUnderline},
    {"fsStrikeOut", &QFont::strikeOut, &QFont::setStrikeOut},
};

QString ReadText(ByteReader& reader) {
    return QString::fromUtf8(ToByteArray(reader.ReadBytes(reader.Read<uint8_t>())));
}

QVariant ReadValue(ByteReader& reader) {
    switch (reader.Read<uint8_t>()) {
        case kInt8:
            return int(reader.Read<int8_t>());
        case kInt16:
            return int(reader.Read<int16_t>());
        case kInt32:
            return reader.Read<int32_t>();
        case kString:
        case kIdentifier:
            return ReadText(reader);
        case kFalse:
        case kTrue:
            return {};
        case kSet: {
            QStringList members;
            for (QString member; !(member = ReadText(reader)).isEmpty();)
                members << member;
            return members;
        }
        default:
            reader.Fail();
            return {};
    }
}

// A number 0x00BBGGRR, or a name such as "clLime". The desktop's colours, such as "clWindowText", are black.
QColor ToColour(const QVariant& value) {
    const int number = value.toInt();
    const QColor colour = value.typeId() == QMetaType::QString
                              ? QColor::fromString(value.toString().mid(2))
                              : QColor(number & 0xFF, number >> 8 & 0xFF, number >> 16 & 0xFF);
    return colour.isValid() ? colour : Qt::black;
}

OverlayStyle ToStyle(const QVariantMap& values) {
    constexpr int kDefaultHeight = -12;
    OverlayStyle style{.colour = ToColour(values.value("Font.Color", "clLime")),
                       .positionCode = values["Tag"].toInt()};
    if (values.contains("Font.Name"))
        style.font.setFamilies({values["Font.Name"].toString()});
    const double pixels = std::abs(values.value("Font.Height", kDefaultHeight).toDouble());
    style.font.setPointSize(std::clamp(qRound(pixels / kPixelsPerPoint), 1, 200));
    for (const FontStyle& flag : kFontStyles)
        (style.font.*flag.set)(values["Font.Style"].toStringList().contains(flag.name));
    return style;
}

ByteWriter& WriteText(ByteWriter& writer, const QString& text) {
    const QByteArray bytes = text.toUtf8().left(UINT8_MAX);
    return writer.Write<uint8_t>(bytes.size()).WriteBytes(AsBytes(bytes));
}

void WriteInteger(ByteWriter& writer, const char* name, int value) {
    WriteText(writer, name);
    if (std::in_range<int8_t>(value))
        writer.Write<uint8_t>(kInt8).Write<int8_t>(value);
    else if (std::in_range<int16_t>(value))
        writer.Write<uint8_t>(kInt16).Write<int16_t>(value);
    else
        writer.Write<uint8_t>(kInt32).Write<int32_t>(value);
}

}  // namespace

OverlayStyle OverlayStyle::Of(const ViewerOptions& options) {
    return {options.TextFont(), options.textColour, options.corners.Code()};
}

void OverlayStyle::ApplyTo(ViewerOptions& options) const {
    options.font = font;
    options.textColour = colour;
    options.corners = TextCorners::FromCode(positionCode);
}

Status LoadOverlayStyle(const QString& folder, std::optional<OverlayStyle>& style) {
    style.reset();
    const QString path = folder + kFileName;
    if (!QFileInfo::exists(path))
        return Status::Ok();
    const QByteArray content = ReadFile(path).value_or(QByteArray());
    ByteReader reader(AsBytes(content));
    reader.Skip(kSignature.size());
    ReadText(reader);
    ReadText(reader);
    QVariantMap values;
    for (QString name; !(name = ReadText(reader)).isEmpty();)
        values[name] = ReadValue(reader);
    if (!reader.Ok() || !content.startsWith(kSignature))
        return Status::Failure("Cannot read " + path);
    style = ToStyle(values);
    return Status::Ok();
}

Status SaveOverlayStyle(const QString& folder, const OverlayStyle& style) {
    ByteWriter writer;
    writer.WriteBytes(AsBytes(kSignature));
    WriteText(WriteText(writer, "TFontDialog"), "FontSetDialog");
    WriteInteger(writer, "Tag", style.positionCode);
    WriteText(WriteText(writer, "Font.Charset").Write<uint8_t>(kIdentifier), "DEFAULT_CHARSET");
    WriteInteger(writer, "Font.Color",
                 style.colour.red() | style.colour.green() << 8 | style.colour.blue() << 16);
    const int pixels = style.font.pixelSize();
    WriteInteger(writer, "Font.Height",
                 pixels > 0 ? -pixels : -qRound(style.font.pointSizeF() * kPixelsPerPoint));
    WriteText(WriteText(writer, "Font.Name").Write<uint8_t>(kString), style.font.family());
    WriteText(writer, "Font.Style").Write<uint8_t>(kSet);
    for (const FontStyle& flag : kFontStyles) {
        if ((style.font.*flag.get)())
            WriteText(writer, flag.name);
    }
    writer.WriteZeros(3);  // the ends of the set, of the values and of the file
    return WriteFileAtomically(folder + kFileName, writer.Data());
}

}  // namespace kelvo
