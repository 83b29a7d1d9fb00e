#include "ui/playback/export/TAviForm.h"

#include "core/foundation/Formats.h"
#include "core/platform/Files.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {

TAviForm::TAviForm(Site& site, const QString& startFolder, QWidget* parent)
    : QDialog(parent), site_(site), worker_(site.Recordings()), folder_(new FolderChooser(startFolder)) {
    setObjectName("AVIForm");
    setWindowTitle("AVI Save");
    setPalette(LightPalette());
    Named<TImage>("Image_AVI", this);
    LayOut();
    TranslateFormCaptions(this);
    SetHint(start_, Text::StartAviSave);
    SetHint(stop_, Text::StopAviSave);
    SetHint(close_, Text::ExitAviSave);
    sound_->setChecked(true);

    connect(start_, &QPushButton::clicked, this, &TAviForm::Start);
    connect(stop_, &QPushButton::clicked, &worker_, &SaveHandleThread::Halt);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(sound_, &QCheckBox::toggled, &worker_, &SaveHandleThread::SetSound);
    connect(&worker_, &SaveHandleThread::OrderBegun, this, &TAviForm::LogExport);
    connect(&worker_, &SaveHandleThread::Progressed, status_, &ExportStatus::Show);
    connect(&worker_, &SaveHandleThread::Finished, this, &TAviForm::ShowOutcome);
}

void TAviForm::LayOut() {
    auto* progress = new QVBoxLayout;
    progress->addWidget(timestamp_);
    progress->addWidget(sound_);
    progress->addWidget(status_);
    progress->addStretch();
    progress->addWidget(new ButtonBay({start_, stop_, close_}), 0, Qt::AlignRight);

    auto* grid = new QGridLayout(this);
    grid->addWidget(startTime_, 0, 0);
    grid->addWidget(endTime_, 0, 1);
    grid->addWidget(channels_, 1, 0, 1, 2);
    grid->addWidget(folder_, 2, 0);
    grid->addLayout(progress, 2, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    setFixedSize(696, 540);
}

void TAviForm::SetChannelAndTime(int channel, FileTime time) {
    channel_ = channel;
    time_ = time;
}

void TAviForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    startTime_->SetTime(time_.Floor(1min));
    endTime_->SetTime(time_.Floor(1min) + 59s);
    channels_->SetChannelCount(site_.ChannelCount());
    if (channel_ >= 0 && channel_ < channels_->ChannelCount()) {
        channels_->Box(channel_).setChecked(true);
        channels_->ShowTabOf(channel_);
    }
    status_->Clear();
    UpdateControls();
}

void TAviForm::hideEvent(QHideEvent* event) {
    if (!event->spontaneous())
        worker_.Halt();
    QDialog::hideEvent(event);
}

// Escape does what the Close button does, and no more.
void TAviForm::keyPressEvent(QKeyEvent* event) {
    if (close_->isEnabled() || event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

void TAviForm::Start() {
    if (!CheckChoice() || !ProvideFolder())
        return;
    const FileTime endOfLastSecond = endTime_->Time() + 1s - Ticks(1);
    std::vector<ExportOrder> orders;
    for (const int channel : channels_->CheckedChannels()) {
        orders.push_back(MaskedExportOrder(site_.Settings(), {channel, startTime_->Time(), endOfLastSecond},
                                           folder_->Folder()));
        orders.back().alterations.stampTime = timestamp_->isChecked();
    }
    status_->BeginExport();
    logoutHold_.emplace();
    worker_.Begin(std::move(orders));
    UpdateControls();
    emit Exporting(true);
}

bool TAviForm::CheckChoice() {
    const std::pair<bool, Text> checks[] = {
        {channels_->CheckedChannels().empty(), Text::NoCameraChecked},
        {startTime_->Time() > endTime_->Time(), Text::AviStartAfterEnd},
        {startTime_->Time() == endTime_->Time(), Text::AviStartEqualsEnd},
    };
    for (const auto& [fails, complaint] : checks) {
        if (fails) {
            ShowMessage(this, Text::Warning, UiText(complaint));
            return false;
        }
    }
    return true;
}

bool TAviForm::ProvideFolder() {
    if (IsDirectory(folder_->Folder()))
        return true;
    if (!AskOkCancel(this, Text::FolderNotFound, UiText(Text::CreateFolderQuestion)))
        return false;
    const bool isMade = QDir().mkpath(folder_->Folder());
    if (!isMade)
        ShowMessage(this, Text::Warning, UiText(Text::FolderNotFound));
    return isMade;
}

void TAviForm::LogExport(const ExportOrder& order) {
    const auto shown = [&](FileTime time) {
        return FormatDateTimeBySetting(time, order.alterations.dateFormat, TimeDetail::Seconds);
    };
    const User_Group user = site_.CurrentUser();
    const QString line = UiText(Text::LogSavedAvi, user.User, user.Group, shown(order.span.start),
                                shown(order.span.stop), order.span.channel + 1, order.folder);
    site_.Logs().WriteLog(LogKind::User, line);
}

void TAviForm::ShowOutcome(const QStringList& failures) {
    logoutHold_.reset();
    UpdateControls();
    emit Exporting(false);
    if (!failures.isEmpty())
        PostMessage(this, Text::Warning, failures.join('\n'));
}

void TAviForm::UpdateControls() {
    const bool isIdle = worker_.IsIdle();
    for (QWidget* control : QWidgetList{startTime_, endTime_, channels_, folder_, timestamp_, start_, close_})
        control->setEnabled(isIdle);
    stop_->setEnabled(!isIdle);
}

}  // namespace kelvo
