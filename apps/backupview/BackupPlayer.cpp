#include "apps/backupview/BackupPlayer.h"

#include "apps/backupview/Languages.h"
#include "apps/backupview/TDiskTool.h"
#include "core/foundation/Translator.h"
#include "ui/widgets/Dialogs.h"

namespace kelvo::backupview {

BackupPlayer::BackupPlayer(const QString& folder)
    : skin_(folder, monitors_.GetMonitorRect(0).size()),
      desk_{.site = site_,
            .pool = pool_,
            .sound = &sound_,
            .programFolder = folder,
            .framed = skin_.Source().Options().WindowsControl} {
    StatusPictures& pictures = desk_.statusPictures.emplace();
    for (size_t index = 0; index < pictures.size(); ++index) {
        const Lamps lamps = Lamps::FromIndex(index);
        pictures[index] = skin_.ChannelStatusIcon(lamps.recording, lamps.motion, lamps.alarm);
    }
    skin_.ApplySkinToAllForms();
    QApplication::setWindowIcon(QPixmap::fromImage(skin_.Source().Picture("Program.png")));
    connect(&languages_, &TLanguageForm::LanguageChosen, this, &BackupPlayer::OpenPlayer);
    connect(&languages_, &TLanguageForm::Closed, this, &BackupPlayer::Ended);
    connect(&site_, &Site::Warning, this, &BackupPlayer::Warn, Qt::QueuedConnection);
}

void BackupPlayer::Start() {
    monitors_.CenterWindowOnMonitor(languages_);
    languages_.show();
}

void BackupPlayer::OpenPlayer(const QString& languageCode) {
    InstallLanguage(
        LoadStringToTranslate::LoadLanguageFile(LoadLanguageIni(desk_.programFolder, languageCode)));
    window_.emplace(desk_);
    connect(&*window_, &TPlayBack::VideoFoldersRequested, this, &BackupPlayer::ChooseFolders);
    window_->installEventFilter(this);
    skin_.Dress(*window_);
    window_->move(monitors_.GetMonitorRect(0).topLeft());
    window_->show();
}

bool BackupPlayer::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Close)
        emit Ended();
    return false;
}

void BackupPlayer::ChooseFolders() {
    auto* tool = new TDiskTool(site_, &*window_);
    tool->setAttribute(Qt::WA_DeleteOnClose);
    connect(tool, &TDiskTool::Saving, &window_->Manager(), &PlayManager::BlankAll);
    connect(tool, &QDialog::finished, &*window_, &TPlayBack::Refresh);
    tool->open();
}

// While the folder tool is open, a box could not be closed: it waits.
void BackupPlayer::Warn(const QString& text) {
    const auto show = [this, text] { PostMessage(&*window_, Text::Warning, text); };
    if (const auto* tool = window_->findChild<TDiskTool*>(); tool && tool->isVisible())
        connect(tool, &QDialog::finished, this, show);
    else
        show();
}

}  // namespace kelvo::backupview
