#include "ui/playback/list/VideoListPanes.h"

#include "core/playback/engine/PaneArrangement.h"

namespace kelvo {

VideoListPanes::VideoListPanes(VideoList& list, const ViewerOptions& options, QWidget* parent)
    : QWidget(parent), list_(list) {
    setGeometry(parent->rect());
    for (int pane = 0; pane < VideoList::kMaxPanes; ++pane) {
        CViewer* viewer = viewers_.emplace_back(new CViewer(CViewer::Role::Playback, this));
        viewer->setObjectName(QString("ListPane%1").arg(pane + 1));
        viewer->SetOptions(options);
        viewer->ShowDate(true);
        viewer->ShowTime(true);
        viewer->LinkFilter(list.Filter(pane));
        connect(viewer, &CViewer::Clicked, &list, [&list, pane] { list.Choose(pane); });
        connect(viewer, &CViewer::MouseReleased, &list, [&list](Qt::MouseButton button) {
            if (button == Qt::RightButton)
                list.Back();
        });
    }
    show();
}

void VideoListPanes::PlaceViewers() {
    const int split = list_.Split();
    for (int pane = 0; pane < VideoList::kMaxPanes; ++pane) {
        viewers_[pane]->setGeometry(GridCell(size(), split, pane));
        viewers_[pane]->setVisible(pane < split * split);
    }
}

}  // namespace kelvo
