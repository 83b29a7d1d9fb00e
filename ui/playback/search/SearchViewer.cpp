#include "ui/playback/search/SearchViewer.h"

#include "ui/widgets/Controls.h"

namespace kelvo {

SearchViewer::SearchViewer(std::shared_ptr<VornFilterObj> filter, AreaEditor::Style style, QWidget* parent)
    : QWidget(parent), pane_(Named<CViewer>("ImageRect", CViewer::Role::Setup, this)), editor_(style) {
    setObjectName("ViewerPanel");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(filter.get(), &VornFilterObj::VideoSizeChanged, this, &SearchViewer::FitViewerToPicture);
    pane_->LinkFilter(std::move(filter));
    pane_->setCursor(Qt::CrossCursor);

    connect(pane_, &CViewer::MousePressed, this, [this](Qt::MouseButton button, QPoint point) {
        if (editable_ && button == Qt::LeftButton)
            editor_.Press(point);
    });
    connect(pane_, &CViewer::MouseMoved, this, [this](QPoint point) {
        editor_.Move(point);
        ShowAreas();
    });
    connect(pane_, &CViewer::MouseReleased, this, [this](Qt::MouseButton, QPoint point) {
        editor_.Release(point);
        ShowAreas();
    });
}

void SearchViewer::SetKeepAspect(bool keep) {
    keepAspect_ = keep;
    FitViewerToPicture();
}

void SearchViewer::SetType(DetectType type) {
    editor_.SetType(type);
    ShowAreas();
}

void SearchViewer::SelectAll() {
    editor_.SelectAll();
    ShowAreas();
}

void SearchViewer::Clear() {
    editor_.Clear();
    ShowAreas();
}

void SearchViewer::FitViewerToPicture() {
    const QSize video = pane_->Filter()->VideoSize();
    const QSize fitted = keepAspect_ && !video.isEmpty() ? video.scaled(size(), Qt::KeepAspectRatio) : size();
    pane_->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, fitted, rect()));
    editor_.SetCanvas(fitted);
    editor_.SetPicture(video);
    ShowAreas();
}

void SearchViewer::ShowAreas() {
    pane_->SetOSD(editor_.Overlay());
}

}  // namespace kelvo
