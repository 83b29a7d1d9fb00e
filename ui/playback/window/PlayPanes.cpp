#include "ui/playback/window/PlayPanes.h"

namespace kelvo {
namespace {

constexpr QSize kZoomPreview{130, 90};

}  // namespace

PlayPanes::PlayPanes(const PlaybackDesk& desk, PlayManager& manager, QWidget& window)
    : TShape(&window),
      desk_(desk),
      manager_(manager),
      zoom_(Named<ZoomPanel>("PlayBackZoomGroup", kZoomPreview, ZoomPanel::Switch::Absent, &window)) {
    setObjectName("PlayShape");
    ViewerOptions previewOptions = zoom_->Preview().Options();
    previewOptions.statusPictures = desk.statusPictures;
    zoom_->Preview().SetOptions(previewOptions);
    zoom_->Preview().ShowStatus(desk.statusPictures.has_value());
    connect(&manager, &PlayManager::Arranged, this, &PlayPanes::PlaceViewers);
    connect(&manager, &PlayManager::SelectionChanged, this, &PlayPanes::ShowSelectedZoom);
    connect(zoom_, &ZoomPanel::ZoomChanged, this, &PlayPanes::TakeZoom);
    connect(&desk.site.Settings(), &SettingsService::CameraChanged, this, &PlayPanes::ApplyOptions);
    connect(&desk.site.Settings(), &SettingsService::SystemChanged, this, &PlayPanes::ApplyOptions);
}

void PlayPanes::AddPane(int channel) {
    auto* viewer = panes_[channel].viewer = new CViewer(CViewer::Role::Playback, this);
    viewer->setObjectName(QString("PlayPane%1").arg(channel + 1));
    viewer->LinkFilter(manager_.Filter(channel));
    connect(viewer, &CViewer::Clicked, this, [this, channel] { emit PaneClicked(channel); });
    connect(viewer, &CViewer::DoubleClicked, this, [this, channel] {
        manager_.Arrange([&](PaneArrangement& panes) { panes.ToggleMaximise(channel); });
    });
    connect(viewer, &CViewer::MousePressed, this,
            [this](Qt::MouseButton button) { dragging_ = button == Qt::LeftButton; });
    connect(viewer, &CViewer::MouseMoved, this, [this, viewer](QPoint position) { Drag(*viewer, position); });
    connect(viewer, &CViewer::MouseReleased, this,
            [this, channel](Qt::MouseButton, QPoint position) { Drop(channel, position); });
}

void PlayPanes::PlaceViewers() {
    const PaneArrangement& arrangement = manager_.Panes();
    for (const int channel : arrangement.Order()) {
        if (!panes_.contains(channel))
            AddPane(channel);
    }
    ApplyOptions();
    for (const auto& [channel, pane] : panes_) {
        const QRect bounds = arrangement.PaneRect(channel, size());
        pane.viewer->setGeometry(bounds);
        pane.viewer->setVisible(!bounds.isEmpty());
        pane.viewer->SetSelected(channel == arrangement.Selected());
    }
}

void PlayPanes::ApplyOptions() {
    for (const auto& [channel, pane] : panes_) {
        const auto camera = desk_.site.Settings().Camera(channel);
        pane.viewer->Filter()->SetMaskRegions(camera->MaskRect);
        pane.viewer->SetOptions(desk_.PaneOptions());
        pane.viewer->ShowStatus(desk_.statusPictures.has_value());
        pane.viewer->SetCaption(camera->Tag);
        pane.viewer->ShowCaption(desk_.showTag);
        pane.viewer->ShowDate(desk_.showTime);
        pane.viewer->ShowTime(desk_.showTime);
        pane.viewer->SetActualSize(desk_.originalSize);
        pane.viewer->SetZoom(desk_.originalSize ? ZoomRegion() : RegionOf(pane.zoom, kZoomPreview));
    }
}

void PlayPanes::ShowSelectedZoom() {
    const std::optional<int> channel = manager_.Panes().Selected();
    zoom_->Preview().LinkFilter(channel ? manager_.Filter(*channel) : nullptr);
    zoom_->SetZoom(channel ? panes_.at(*channel).zoom : DigitalZoom());
}

void PlayPanes::TakeZoom() {
    if (const std::optional<int> channel = manager_.Panes().Selected()) {
        Pane& pane = panes_.at(*channel);
        pane.zoom = zoom_->Zoom();
        pane.viewer->SetZoom(zoom_->Region());
    }
}

void PlayPanes::Drag(CViewer& viewer, QPoint position) {
    if (dragging_ && !viewer.rect().contains(position))
        viewer.setCursor(Qt::DragMoveCursor);
}

void PlayPanes::Drop(int channel, QPoint position) {
    CViewer& source = *panes_.at(channel).viewer;
    source.unsetCursor();
    if (!std::exchange(dragging_, false))
        return;
    const QWidget* target = childAt(source.mapToParent(position));
    const auto other =
        std::ranges::find(panes_, target, [](const auto& entry) { return entry.second.viewer; });
    if (other != panes_.end() && other->first != channel)
        manager_.Arrange([&](PaneArrangement& panes) { panes.Swap(channel, other->first); });
}

void PlayPanes::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}

}  // namespace kelvo
