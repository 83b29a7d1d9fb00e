#include "ui/playback/events/TEventListBoxForm.h"

#include "ui/widgets/Controls.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr QRect kFirstBounds{656, 373, 234, 400};

struct EventPage {
    const char* caption;
    const char* listName;
    FrameType type;
};

constexpr EventPage kPages[] = {
    {"MOTION", "MotionEventListBox", FrameType::Motion},
    {"ALARM", "AlarmEventListBox", FrameType::Alarm},
    {"DETECT", "DetectEventListBox", FrameType::Detection},
};

}  // namespace

TEventListBoxForm::TEventListBoxForm(PlaybackDesk& desk, QWidget* parent)
    : QDialog(parent, Qt::Tool), desk_(desk), pages_(Named<QTabWidget>("EventListPage")) {
    setObjectName("EventListBoxForm");
    setWindowTitle("Event List");
    for (const EventPage& page : kPages) {
        if (page.type == FrameType::Detection && !desk.site.GetFeatures().detectionEventList)
            continue;
        QListWidget* list = lists_.emplace_back(Named<QListWidget>(page.listName));
        list->setUniformItemSizes(true);
        pages_->addTab(list, page.caption);
        const auto choose = [this](const QModelIndex& line) {
            emit EventChosen(EventSpan(events_.at(line.row())));
        };
        connect(list, &QListWidget::clicked, this, choose);
        connect(list, &QListWidget::activated, this, choose);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(pages_);
    TranslateFormCaptions(this);
    connect(pages_, &QTabWidget::currentChanged, this, &TEventListBoxForm::ListSelectedPeriod);

    QRect first = kFirstBounds.translated(parent->pos());
    const int lineWidth = fontMetrics().horizontalAdvance(EventSpan().Line() + "MMMM");
    first.setLeft(std::min(first.left(), first.right() - lineWidth));
    setGeometry(desk.eventListBounds.isValid() ? desk.eventListBounds : first);
}

void TEventListBoxForm::SetPeriod(int channel, std::vector<QDate> days) {
    channel_ = channel;
    days_ = std::move(days);
    ListSelectedPeriod();
}

void TEventListBoxForm::showEvent(QShowEvent*) {
    pages_->setCurrentIndex(0);
    ListSelectedPeriod();
}

void TEventListBoxForm::hideEvent(QHideEvent*) {
    desk_.eventListBounds = geometry();
    ClearLists();
}

void TEventListBoxForm::ClearLists() {
    reader_.Cancel();
    events_.clear();
    for (QListWidget* list : lists_)
        list->clear();
}

void TEventListBoxForm::ListSelectedPeriod() {
    ClearLists();
    if (!isVisible())
        return;
    const int page = pages_->currentIndex();
    const auto add = [this, page](const std::vector<EventSpan>& events) {
        for (const EventSpan& event : events)
            lists_[page]->addItem(events_.emplace_back(event).Line());
    };
    for (const QDate day : days_) {
        reader_.Run([&source = desk_.site.Recordings(), channel = channel_, day,
                     page] { return ListEventsOfDay(source, channel, day, kPages[page].type); },
                    add);
    }
}

}  // namespace kelvo
