#pragma once

#include <QStringList>

namespace kelvo::lensmate {

// The tool's texts, by their line in the caption file. The lines between belong to nothing that shows.
enum class Caption {
    Yes = 1,
    No,
    Normal,
    Attached,
    Title,
    ChannelPage,
    ChannelColumn,  // the headings of the grid's thirteen columns follow
    Name = 21,
    Support,
    Nonsupport,
    Function,
    Scan = 26,
    SystemPage,
    Application,
    OriginalRatio = 30,
    IPCamera = 32,
    UsePcTime,
    EnablePing,
    PingTimeout,
    GetTimeout,
    SetTimeout,
    Seconds,
    Display,
    UseOverlay,
    WindowControl,
    BackupPage,
    BackupGroup,
    NewFolder,
    Import,
    Export,
    NewFolderTitle,
    NewFolderName,
    Create,
    Cancel,
    Default,
    Reload,
    Save,
    Exit,
    CloseRecorder,
    Warning,
};

// English, as far as lensmate_Lang.txt has no line for a text.
class Captions {
public:
    static constexpr char kFileName[] = "lensmate_Lang.txt";

    explicit Captions(const QString& folder);

    QString operator[](Caption caption) const { return lines_[int(caption) - 1]; }
    QString ColumnTitle(int column) const { return lines_[int(Caption::ChannelColumn) + column]; }

private:
    QStringList lines_;
};

}  // namespace kelvo::lensmate
