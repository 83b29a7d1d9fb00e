#include "ui/emap/viewer/MapEventLists.h"

#include <QGridLayout>

#include "core/foundation/Texts.h"
#include "core/foundation/Translator.h"
#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

struct EventLine : QListWidgetItem {
    EventLine(const QString& text, const EventInfo& shown) : QListWidgetItem(text), event(shown) {}

    const EventInfo event;
};

const EventInfo& EventOf(const QListWidgetItem* line) {
    return static_cast<const EventLine*>(line)->event;
}

SteadyTime OldestIn(const QListWidget* list) {
    return list->count() == 0 ? SteadyTime::max() : EventOf(list->item(0)).reported;
}

}  // namespace

MapEventLists::MapEventLists(const SettingsService& settings, QWidget* parent)
    : QWidget(parent), settings_(settings), lists_{MakeList("EventListBox"), MakeList("AlarmEventListBox")} {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins({});
    grid->addWidget(Named<TLabel>("MotionLabel", "MotionEvent"), 0, 0);
    grid->addWidget(Named<TLabel>("AlarmLabel", "AlarmEvent"), 0, 1);
    grid->addWidget(lists_.front(), 1, 0);
    grid->addWidget(lists_.back(), 1, 1);
    grid->setRowStretch(1, 1);
}

QListWidget* MapEventLists::MakeList(const char* objectName) {
    auto* list = Named<QListWidget>(objectName);
    list->setUniformItemSizes(true);
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    list->addAction(Translate("ClearList"), list, &QListWidget::clear);
    connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* line) {
        Select(*list, list->row(line));
        emit Chosen(EventOf(line));
    });
    return list;
}

void MapEventLists::Add(const EventInfo& event) {
    lists_.at(size_t(event.kind))->addItem(new EventLine(LineOf(event), event));
}

void MapEventLists::Trim(SteadyTime limit) {
    for (;;) {
        QListWidget* oldest = std::ranges::min(lists_, {}, OldestIn);
        if (OldestIn(oldest) > limit && lists_.front()->count() + lists_.back()->count() <= kMaxEvents)
            return;
        delete oldest->takeItem(0);
    }
}

void MapEventLists::SelectNewest(MapEventKind kind) {
    QListWidget& list = *lists_.at(size_t(kind));
    Select(list, list.count() - 1);
}

void MapEventLists::Clear() {
    for (QListWidget* list : lists_)
        list->clear();
}

QString MapEventLists::LineOf(const EventInfo& event) const {
    QString source = UiText(Text::MapCh) + QString::number(event.channel + 1);
    if (event.kind == MapEventKind::Alarm) {
        const int input = event.detail < 1 ? settings_.Camera(event.channel)->VideoStream : event.detail;
        source += " - " + UiText(Text::AlarmIn) + QString::number(input + 1);
    }
    return event.start.ToDateTime().toString("yyyy/MM/dd  hh:mm:ss") + " - " +
           event.end.TimeOfDay().toString("hh:mm:ss") + " [ " + source + " ] ";
}

// One line of both lists is selected: the one that plays.
void MapEventLists::Select(QListWidget& list, int row) {
    for (QListWidget* each : lists_)
        each->setCurrentRow(each == &list ? row : -1);
}

}  // namespace kelvo
