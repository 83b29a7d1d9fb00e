#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

#include "ui/widgets/Controls.h"

namespace kelvo {

// The buttons of a small dialog. Enter presses OK. The skin knows the OK button by `okName`.
inline QLayout* OkCancelRow(QDialog& dialog, const char* okName = "BtnOK") {
    auto* ok = Named<QPushButton>(okName, "OK", &dialog);
    auto* cancel = Named<QPushButton>("BtnCancel", "Cancel", &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace kelvo
