#pragma once

#include "ui/widgets/FlatButtons.h"

namespace kelvo {

// The "+" and "-" over a list, named BtnAdd<subject> and BtnDel<subject>.
struct AddDeleteBay {
    explicit AddDeleteBay(const QByteArray& subject)
        : add(MakeButton(("BtnAdd" + subject).constData(), "+", Text::Add)),
          remove(MakeButton(("BtnDel" + subject).constData(), "-", Text::Delete)),
          bay(new ButtonBay({add, remove})) {}

    QPushButton* const add;
    QPushButton* const remove;
    ButtonBay* const bay;  // to be given to a layout
};

}  // namespace kelvo
