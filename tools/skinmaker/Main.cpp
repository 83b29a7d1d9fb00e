// skinmaker SOURCES OUTPUT TABLE...
// Draws a skin: the skin file, the sprite sheet and the pictures, with a list of them for rcc.
//
// skinmaker DRAWING PICTURE
// Draws one picture.

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include "core/foundation/IniFile.h"
#include "core/foundation/Product.h"
#include "tools/skinmaker/Sheet.h"

namespace kelvo {
namespace {

// A section head may name several windows: [LiveForm MultiLive].
IniFile MergeTables(const QStringList& paths) {
    IniFile merged;
    for (const QString& path : paths) {
        const IniFile table = IniFile::Load(path);
        for (const QString& head : table.Sections()) {
            for (const QString& section : head == "LIVEFORM SETTING" ? QStringList{head} : head.split(' ')) {
                for (const auto& [key, value] : table.Entries(head))
                    merged.WriteString(section, key, value);
            }
        }
    }
    return merged;
}

// "dark record 90x90 909,394 @244,2" becomes "[244,002,603,091,909,394]". Any other value stays.
QString SkinValue(const QString& section, QString value, Sheet& sheet) {
    static const QRegularExpression faceRow(
        R"(^(\w+) +('.+'|\S+) +(\d+)x(\d+) +(-?\d+),(-?\d+)(?: +@(\d+),(\d+))?$)");
    const QRegularExpressionMatch row = faceRow.match(value);
    if (!row.hasMatch()) {
        return value.replace("%VERSION%", ProductVersion().section('.', 0, 2))
            .replace("%CHANNELS%", QString::number(EditionChannels()));
    }
    const auto number = [&](int group) { return row.captured(group).toInt(); };
    const auto pin = row.hasCaptured(7) ? std::optional(QPoint(number(7), number(8))) : std::nullopt;
    QRect area = sheet.Add({row.captured(1), row.captured(2), {number(3), number(4)}}, pin);
    if (section == "ChannelStatus")
        area.adjust(0, 0, 1, 1);  // these alone leave their right and bottom edges out
    return QString::asprintf("[%03d,%03d,%03d,%03d,%03d,%03d]", area.left(), area.top(), area.right(),
                             area.bottom(), number(5), number(6));
}

QImage DrawPicture(const QString& path) {
    QSvgRenderer drawing(path);
    QImage picture(drawing.defaultSize(), QImage::Format_RGB32);
    QPainter painter(&picture);
    drawing.render(&painter);
    painter.end();
    return picture;
}

void Check(bool done, const QString& file) {
    if (!done)
        throw std::runtime_error("Cannot write " + file.toStdString());
}

void SavePicture(const QImage& picture, const QString& path) {
    Check(picture.save(path, nullptr, 97), path);
}

void MakeSkin(const QString& sources, const QString& output, const QStringList& tables) {
    QDir().mkpath(output + "/Resource");
    QString list = "<file>LoadIconString.ini</file>\n";
    const auto save = [&](const QString& name, const QImage& picture) {
        SavePicture(picture, output + "/Resource/" + name);
        list += "<file>Resource/" + name + "</file>\n";
    };

    Sheet sheet(sources + "/icons");
    IniFile skin = MergeTables(tables);
    for (const QString& section : skin.Sections()) {
        for (const auto& [key, value] : skin.Entries(section))
            skin.WriteString(section, key, SkinValue(section, value, sheet));
    }
    save("DVRBtns.bmp", sheet.Draw());
    save("SplitButtonSource.bmp", DrawStrip({"split", "split-any", {60, 44}}, sources + "/icons"));
    for (const QFileInfo& source : QDir(sources + "/pictures").entryInfoList({"*.svg"}))
        save(source.completeBaseName(), DrawPicture(source.filePath()));

    Check(bool(skin.Save(output + "/LoadIconString.ini")), "the skin file");
    const QString qrc = "<RCC><qresource>\n" + list + "</qresource></RCC>\n";
    Check(bool(WriteFileAtomically(output + "/skin.qrc", qrc.toUtf8())), "the resource list");
}

}  // namespace
}  // namespace kelvo

int main(int argc, char** argv) try {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3)
        throw std::runtime_error("Usage: skinmaker SOURCES OUTPUT TABLE... | skinmaker DRAWING PICTURE");
    if (arguments.size() == 3)
        kelvo::SavePicture(kelvo::DrawPicture(arguments[1]), arguments[2]);
    else
        kelvo::MakeSkin(arguments[1], arguments[2], arguments.mid(3));
} catch (const std::exception& error) {
    qCritical("%s", error.what());
    return 1;
}
