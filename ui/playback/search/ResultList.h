#pragma once

#include <QListWidget>

#include "core/playback/search/Findings.h"

namespace kelvo {

// The lines of a search's results. Either button selects, with Shift and Ctrl as usual.
class ResultList : public QListWidget {
    Q_OBJECT

public:
    explicit ResultList(QWidget* parent = nullptr);

    // Findings only ever grow, unless there are none.
    void Show(const std::vector<Finding>& findings);
    // In ascending order.
    std::vector<int> SelectedRows() const;

signals:
    void PlayWanted(int row);
    // A plain right click on a selected line.
    void SaveWanted();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kelvo
