#pragma once

#include <QLabel>

#include "core/storage/StorageTypes.h"

class QBoxLayout;

namespace kelvo {

// How much room the recordings have, how fast it fills, and how long it lasts.
class StorageTotals : public QWidget {
    Q_OBJECT

public:
    explicit StorageTotals(QWidget* parent = nullptr);

    void Show(const std::vector<FolderInfo>& folders, double bytesPerSecond);

private:
    QBoxLayout* AddGroup(const QString& title, int stretch);
    QLabel* AddFigure(QBoxLayout* row, const char* name, const QString& unit);

    QLabel* volume_;
    QLabel* perSecond_;
    QLabel* perHour_;
    QList<QLabel*> recordTime_;  // days down to seconds
};

}  // namespace kelvo
