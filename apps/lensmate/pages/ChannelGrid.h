#pragma once

#include <QTableView>

#include "apps/lensmate/logic/ChannelTable.h"

namespace kelvo::lensmate {

// Edits a ChannelTable. A click, Space or Enter turns a switch; a click on a heading fills its column down.
class ChannelGrid : public QTableView {
    Q_OBJECT

public:
    explicit ChannelGrid(ChannelTable& table);

    // Takes what is typed in an open editor into the table.
    void FinishEditing();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ChannelTable& table_;
};

}  // namespace kelvo::lensmate
