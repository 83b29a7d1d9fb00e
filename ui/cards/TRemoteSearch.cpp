#include "ui/cards/TRemoteSearch.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QShowEvent>

#include "core/foundation/Formats.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

QString TimeText(FileTime time) {
    return FormatDateTimeBySetting(time, 0, TimeDetail::Seconds);
}

QString EventText(DiskEventType type) {
    static const QStringList names = {"UNKNOWN",        "Record Start", "Power On",
                                      "External Alarm", "Video Loss",   "Motion"};
    return names.value(int(type), names.first());
}

}  // namespace

TRemoteSearch::TRemoteSearch(Cameras cameras, QWidget* parent)
    : QDialog(parent), cameras_(std::move(cameras)) {
    setObjectName("RemoteSearch");
    setWindowTitle("Remote Search");
    setPalette(LightPalette());
    setFixedSize(400, 567);
    auto* column = new QVBoxLayout(this);
    column->addWidget(BuildInformation());
    column->addWidget(BuildTimeSearch());
    column->addWidget(BuildEventSearch(), 1);
    TranslateFormCaptions(this);
}

QWidget* TRemoteSearch::BuildInformation() {
    auto* group = Named<QGroupBox>("GroupBoxInfo", "Record Information");
    auto* form = new QFormLayout(group);
    form->addRow(new TLabel("Start Time"), startTime_);
    form->addRow(new TLabel("End Time"), endTime_);
    return group;
}

QWidget* TRemoteSearch::BuildTimeSearch() {
    date_->setDisplayFormat("yyyy/MM/dd");
    date_->setCalendarPopup(true);
    time_->setDisplayFormat("HH:mm:ss");
    auto* search = Named<TFlatBitBtn>("BtnSearch", "Search");
    SetHint(search, Text::Search);
    connect(search, &QPushButton::clicked, this,
            [this] { PlayFrom(FileTime::From(date_->date(), time_->time())); });

    auto* group = Named<QGroupBox>("GroupBoxTimeSearch", "Time Search");
    auto* row = new QHBoxLayout(group);
    for (QWidget* control : std::initializer_list<QWidget*>{date_, time_, search})
        row->addWidget(control);
    return group;
}

QWidget* TRemoteSearch::BuildEventSearch() {
    grid_->setHorizontalHeaderLabels({"No.", "Start Time", "Ch", "Event"});
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(disks_, &QComboBox::activated, this, &TRemoteSearch::ChooseDisk);
    connect(grid_, &QTableWidget::cellDoubleClicked, this,
            [this](int row) { PlayFrom(eventsByDisk_.at(disks_->currentIndex()).at(row).time); });

    auto* group = Named<QGroupBox>("GroupBoxEventSearch", "Event Search");
    auto* column = new QVBoxLayout(group);
    column->addWidget(disks_);
    column->addWidget(grid_);
    return group;
}

void TRemoteSearch::SetChannel(int channel) {
    if (std::exchange(channel_, channel) != channel)
        close();
}

void TRemoteSearch::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous() || channel_ < 0)
        return;
    busyBox_->show();
    device_.Run([&camera = cameras_(channel_)] { return camera.GetRemoteDiskInfo(); },
                [this](const std::optional<RemoteDiskInfo>& info) {
                    busyBox_->close();
                    if (info)
                        ShowSpan(*info);
                });
}

void TRemoteSearch::hideEvent(QHideEvent* event) {
    if (event->spontaneous())
        return;
    device_.Cancel();
    busyBox_->close();
    eventsByDisk_.clear();
    disks_->clear();
    ShowEvents({});
    startTime_->clear();
    endTime_->clear();
}

void TRemoteSearch::ShowSpan(const RemoteDiskInfo& info) {
    startTime_->setText(TimeText(info.first));
    endTime_->setText(TimeText(info.last));
    date_->setDate(info.last.Date());
    time_->setTime(info.last.TimeOfDay());
    if (info.disks != 0)
        disks_->addItem("MASTER");
    if (info.disks >> 1 != 0)
        disks_->addItem("SLAVE");
    disks_->setCurrentIndex(-1);
}

void TRemoteSearch::ChooseDisk(int disk) {
    device_.Cancel();
    const Events& known = eventsByDisk_[disk];
    ShowEvents(known);
    busyBox_->setVisible(known.empty());
    if (!known.empty())
        return;
    device_.Run([&camera = cameras_(channel_), disk] { return camera.SelectRemoteDisk(disk); },
                [this, disk](std::optional<Events> events) {
                    busyBox_->close();
                    ShowEvents(eventsByDisk_[disk] = std::move(events).value_or(Events()));
                });
}

void TRemoteSearch::ShowEvents(const Events& events) {
    grid_->setRowCount(int(events.size()));
    for (int row = 0; row < grid_->rowCount(); ++row) {
        const Cgi_EventInfo& event = events[row];
        const QString channel =
            event.channel == Cgi_EventInfo::kNoChannel ? "---" : QString::number(event.channel);
        const QStringList cells = {QString::number(row + 1), TimeText(event.time), channel,
                                   EventText(event.type)};
        for (int column = 0; column < cells.size(); ++column)
            grid_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

void TRemoteSearch::PlayFrom(FileTime time) {
    if (channel_ >= 0)
        cameras_(channel_).SendDVRKey(DvrKey::PlayFrom, time);
}

}  // namespace kelvo
