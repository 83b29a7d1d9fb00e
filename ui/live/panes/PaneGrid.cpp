#include "ui/live/panes/PaneGrid.h"

#include <QApplication>
#include <QPainter>
#include <QWheelEvent>

#include "ui/live/panes/PaneLayout.h"

namespace kelvo {

PaneGrid::PaneGrid(QWidget* parent) : TShape(parent) {
    setObjectName("LiveShape");
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&turnTimer_, &QTimer::timeout, this, [this] {
        pager_.TurnAll();
        ApplyLayout();
    });
    cursorTimer_.setSingleShot(true);
    connect(&cursorTimer_, &QTimer::timeout, this, [this] { setCursor(Qt::BlankCursor); });
}

void PaneGrid::SetChannelCount(int count) {
    if (selected_ >= count)
        Select(kNone);
    if (enlarged_ >= count)
        enlarged_ = kNone;
    for (; ChannelCount() > count; panes_.pop_back())
        delete panes_.back();
    while (ChannelCount() < count)
        AddPane();
    PlaceViewers();
}

void PaneGrid::AddPane() {
    const int channel = ChannelCount();
    auto* pane = panes_.emplace_back(new CViewer(CViewer::Role::Live, this));
    pane->hide();
    connect(pane, &CViewer::Clicked, this, [=, this] { PaneClick(channel); });
    connect(pane, &CViewer::DoubleClicked, this, [=, this] { PaneDblClick(channel); });
    connect(pane, &CViewer::MousePressed, this, std::bind_front(&PaneGrid::PaneMouseDown, this, channel));
    connect(pane, &CViewer::MouseMoved, this, &PaneGrid::PaneMouseMove);
    connect(pane, &CViewer::MouseReleased, this, std::bind_front(&PaneGrid::PaneMouseUp, this, channel));
}

void PaneGrid::SetLayouts(const SplitLayoutList& layouts) {
    const std::vector<int> page = pager_.Page();
    pager_.SetLayouts(layouts);
    if (pager_.Page() == page)
        PlaceViewers();
    else
        ApplyLayout();
}

void PaneGrid::Choose(SplitKind kind) {
    pager_.Choose(kind);
    ApplyLayout();
}

void PaneGrid::Show(SplitKind kind, std::optional<int> pageNumber) {
    pager_.Show(kind, pageNumber);
    ApplyLayout();
}

bool PaneGrid::Enlarge(int channel) {
    if (channel < 0 || channel >= ChannelCount() || (isEnlargeable_ && !isEnlargeable_(channel)))
        return false;
    SetAutoTurn(false);
    enlarged_ = channel;
    PlaceViewers();
    if (selected_ != kNone)
        Select(channel);
    emit Arranged();
    return true;
}

// A selected channel that is on the page stays selected, with its controls.
void PaneGrid::Restore() {
    if (enlarged_ == kNone)
        return;
    const int selected = selected_;
    ApplyLayout();
    if (IsOnPage(selected))
        Select(selected);
}

bool PaneGrid::IsOnPage(int channel) const {
    const std::vector<int> page = pager_.Page();
    return channel != kNone && std::ranges::find(page, channel) != page.end();
}

void PaneGrid::ApplyLayout() {
    enlarged_ = kNone;
    SetAutoTurn(autoTurn_);
    PlaceViewers();
    Select(ShownAlone());
    emit Arranged();
}

void PaneGrid::PlaceViewers() {
    std::map<int, QRect> places;
    if (enlarged_ != kNone) {
        places[enlarged_] = rect();
    } else if (const std::vector<int> page = pager_.Page(); !page.empty()) {
        const std::vector<QRect> rects = PaneRects(*pager_.Layout(), size());
        for (size_t index = 0; index < page.size(); ++index)
            places[page[index]] = rects[index];
    }
    for (int channel = 0; channel < ChannelCount(); ++channel) {
        if (places.contains(channel))
            panes_[channel]->setGeometry(places[channel]);
        panes_[channel]->setVisible(places.contains(channel));
    }
}

int PaneGrid::ShownAlone() const {
    if (enlarged_ != kNone)
        return enlarged_;
    const std::vector<int> page = pager_.Page();
    return page.size() == 1 && page[0] >= 0 && page[0] < ChannelCount() ? page[0] : kNone;
}

void PaneGrid::Select(int channel) {
    if (channel == selected_)
        return;
    selected_ = channel;
    for (int index = 0; index < ChannelCount(); ++index)
        panes_[index]->SetSelected(index == channel);
    emit SelectionChanged();
}

int PaneGrid::Watched() const {
    return selected_ != kNone ? selected_ : ShownAlone();
}

void PaneGrid::SetAutoTurn(bool on) {
    on = on && pager_.PageCount() > 1 && pager_.Kind() != SplitKind::MultiLive;
    if (std::exchange(autoTurn_, on) == on)
        return;
    RestartTurnTimer();
    emit AutoTurnChanged(on);
}

void PaneGrid::SetTurnInterval(std::chrono::milliseconds interval) {
    turnTimer_.setInterval(std::max(interval, 0ms));
    RestartTurnTimer();
}

void PaneGrid::RestartTurnTimer() {
    if (autoTurn_ && turnTimer_.interval() > 0)
        turnTimer_.start();
    else
        turnTimer_.stop();
}

void PaneGrid::SetCursorHideDelay(std::chrono::milliseconds delay) {
    cursorTimer_.setInterval(std::max(delay, 0ms));
    WakeCursor();
}

void PaneGrid::WakeCursor() {
    unsetCursor();
    if (cursorTimer_.interval() > 0)
        cursorTimer_.start();
    else
        cursorTimer_.stop();
}

int PaneGrid::PaneAtPoint(QPoint point) const {
    const auto found = std::ranges::find_if(
        panes_, [&](const CViewer* pane) { return !pane->isHidden() && pane->geometry().contains(point); });
    return found == panes_.end() ? kNone : int(found - panes_.begin());
}

void PaneGrid::PaneClick(int channel) {
    Select(channel == selected_ && ShownAlone() == kNone ? kNone : channel);
    emit PaneClicked(channel);
}

void PaneGrid::PaneDblClick(int channel) {
    if (channel == enlarged_)
        Restore();
    else if (Enlarge(channel))
        Select(channel);
}

void PaneGrid::PaneMouseDown(int channel, Qt::MouseButton button, QPoint position) {
    WakeCursor();
    if (button == Qt::LeftButton)
        dragStart_ = position;
    else if (button == Qt::MiddleButton)
        emit PaneMiddleClicked(channel, position);
}

void PaneGrid::PaneMouseMove(QPoint position) {
    WakeCursor();
    if (dragStart_ && (position - *dragStart_).manhattanLength() >= QApplication::startDragDistance())
        setCursor(Qt::DragMoveCursor);
}

void PaneGrid::PaneMouseUp(int channel, Qt::MouseButton button, QPoint position) {
    if (button == Qt::RightButton)
        emit PaneRightClicked();
    if (button != Qt::LeftButton || !std::exchange(dragStart_, std::nullopt))
        return;
    WakeCursor();
    // A pane whose page has turned away in mid-drag has nothing to swap with.
    const int target =
        panes_[channel]->isHidden() ? kNone : PaneAtPoint(panes_[channel]->mapToParent(position));
    if (target == kNone || target == channel)
        return;
    // The layout for two monitors keeps its pages: its panes trade places until the grid is arranged anew.
    if (pager_.Kind() == SplitKind::MultiLive) {
        const QRect place = panes_[channel]->geometry();
        panes_[channel]->setGeometry(panes_[target]->geometry());
        panes_[target]->setGeometry(place);
        return;
    }
    pager_.Swap(channel, target);
    PlaceViewers();
    emit TourChanged();
}

void PaneGrid::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}

void PaneGrid::wheelEvent(QWheelEvent* event) {
    wheelAngle_ += event->angleDelta().y();
    if (std::abs(wheelAngle_) < QWheelEvent::DefaultDeltasPerStep)
        return;
    const bool away = std::exchange(wheelAngle_, 0) > 0;
    if (const int channel = PaneAtPoint(event->position().toPoint()); channel != kNone)
        emit PaneWheeled(channel, away);
}

}  // namespace kelvo
