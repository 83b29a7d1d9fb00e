#pragma once

#include "core/playback/search/AreaEditor.h"
#include "ui/viewer/CViewer.h"

namespace kelvo {

// The search window's picture, on which the user draws where to look.
class SearchViewer : public QWidget {
    Q_OBJECT

public:
    SearchViewer(std::shared_ptr<VornFilterObj> filter, AreaEditor::Style style, QWidget* parent = nullptr);

    // Otherwise the picture fills this widget.
    void SetKeepAspect(bool keep);
    void SetEditable(bool editable) { editable_ = editable; }

    void SetType(DetectType type);
    void SelectAll();
    void Clear();
    const AreaEditor& Editor() const { return editor_; }

protected:
    void resizeEvent(QResizeEvent*) override { FitViewerToPicture(); }

private:
    void FitViewerToPicture();
    void ShowAreas();

    CViewer* const pane_;
    AreaEditor editor_;
    bool keepAspect_ = false;
    bool editable_ = false;
};

}  // namespace kelvo
