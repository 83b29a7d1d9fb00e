#pragma once

#include "core/config/Detection.h"
#include "ui/detection/AddDeleteBay.h"
#include "ui/detection/RowGrid.h"

namespace kelvo {

// Lists the actions of a detection or an alarm input, and adds and deletes them in place.
class ActionListPanel : public QWidget {
    Q_OBJECT

public:
    ActionListPanel();

    // Null: nothing to show. The record must last until the next call.
    void ShowActionList(detect_info* record);
    // For the selected action.
    void SetParameter(const QString& text);

signals:
    // Also at a click on the selected row. None: the last action has been deleted.
    void Selected(kelvo::ActionType type, const QString& parameter);

private:
    ActionType SelectedType() const;
    void Fill(int currentRow);
    void Announce();
    void Add();
    void Delete();

    AddDeleteBay buttons_{"Action"};
    RowGrid* const grid_;
    detect_info* record_ = nullptr;
};

}  // namespace kelvo
