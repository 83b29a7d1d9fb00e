#include "ui/playback/export/ExportStatus.h"

#include "core/foundation/Formats.h"

namespace kelvo {
namespace {

constexpr std::pair<const char*, const char*> kFigures[] = {
    {"StatusFrame", "frames"}, {"StatusHour", "hour"},  {"StatusMin", "min"},
    {"StatusSec", "sec"},      {"StatusFile", "files"},
};

}  // namespace

ExportStatus::ExportStatus(QWidget* parent)
    : QGroupBox("Progess", parent), time_(Named<TStaticText>("StatusTime")) {
    setObjectName("GroupProgess");
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    grid->addWidget(time_, 0, 0, 1, -1);
    for (const auto& [name, caption] : kFigures) {
        const int column = int(figures_.size());
        grid->addWidget(figures_.emplace_back(Named<TStaticText>(name)), 1, column);
        grid->addWidget(new TLabel(caption), 2, column);
    }
}

void ExportStatus::Clear() {
    earlierFiles_ = 0;
    Show({});
    time_->clear();
}

void ExportStatus::Show(const ExportProgress& progress) {
    files_ = earlierFiles_ + progress.files;
    time_->setText(FormatDateTimeBySetting(progress.lastPicture, 0, TimeDetail::Milliseconds));
    const std::chrono::hh_mm_ss length(progress.length);
    const int64_t values[] = {progress.position, length.hours().count(), length.minutes().count(),
                              length.seconds().count(), files_};
    for (size_t index = 0; index < figures_.size(); ++index)
        figures_[index]->setText(QString::number(values[index]));
}

}  // namespace kelvo
