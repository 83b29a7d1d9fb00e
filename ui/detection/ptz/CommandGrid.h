#pragma once

#include <QTableWidget>

#include "core/config/PtzCommandSet.h"

namespace kelvo {

// Edits the commands of a set in place: a row for each action and a column for each group. Escape gives a
// cell the text that it had when it was selected.
class CommandGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit CommandGrid(PtzCommandSet& commands);

    // After actions or groups have changed.
    void RefreshGrid();
    // Makes a cell that is being typed in count.
    void FinishTyping();
    // Null in the blank column that stands in while there is no group.
    TC_Info* GroupAt(int column) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void RememberText();
    void RestoreText();

    PtzCommandSet& commands_;
    QString selectedText_;
};

}  // namespace kelvo
