#include "ui/playback/search/SearchResultSaver.h"

#include "core/platform/Files.h"
#include "ui/widgets/Dialogs.h"

namespace kelvo {

SearchResultSaver::SearchResultSaver(Site& site, const QString& programFolder, QWidget* window)
    : settings_(site.Settings()),
      programFolder_(programFolder),
      window_(window),
      busyBox_(new TDoing(window)),
      worker_(site.Recordings()) {
    connect(busyBox_, &QDialog::rejected, this, &SearchResultSaver::Stop);
    connect(&worker_, &SaveHandleThread::Progressed, busyBox_, &TDoing::Step);
    connect(&worker_, &SaveHandleThread::Finished, this, &SearchResultSaver::Finish);
}

void SearchResultSaver::Save(const std::vector<RecordSpan>& spans,
                             const std::function<void()>& beforeExport) {
    if (!AskYesNo(window_, Text::Question, UiText(Text::SaveSelectedRecords)))
        return;
    const auto folder = BrowseForFolder(window_, IsDirectory(folder_) ? folder_ : programFolder_);
    if (!folder)
        return;
    folder_ = *folder;

    std::vector<ExportOrder> orders;
    for (const RecordSpan& span : spans) {
        orders.push_back(MaskedExportOrder(settings_, span, folder_));
        orders.back().naming = ExportOrder::Naming::SpanAndHours;
    }
    beforeExport();
    logoutHold_.emplace();
    worker_.Begin(std::move(orders));
    busyBox_->SetText(UiText(Text::Loading), UiText(Text::Busy), TDoing::Mode::WithDots);
    busyBox_->show();
    emit BusyChanged();
}

void SearchResultSaver::Finish(const QStringList& failures) {
    logoutHold_.reset();
    busyBox_->hide();
    emit BusyChanged();
    if (!failures.isEmpty())
        PostMessage(window_, Text::Warning, failures.join('\n'));
}

}  // namespace kelvo
