#pragma once

#include <QTableWidget>

namespace kelvo {

// A read-only table of texts, of which one whole row is selected.
class RowGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit RowGrid(const QStringList& englishHeadings, QWidget* parent = nullptr);

    // Emits nothing. With a negative `current` no row is selected.
    void SetRows(const QList<QStringList>& rows, int current);
};

}  // namespace kelvo
