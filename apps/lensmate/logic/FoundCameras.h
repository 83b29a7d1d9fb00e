#pragma once

#include <QAbstractTableModel>

#include "apps/lensmate/logic/Captions.h"
#include "apps/lensmate/logic/Discovery.h"

namespace kelvo::lensmate {

// The cameras that have answered, each once. Its rows can be dragged onto the channel grid.
class FoundCameras : public QAbstractTableModel {
    Q_OBJECT

public:
    // What a drag carries: a line "<address> <port>" for each camera.
    static constexpr char kDragFormat[] = "application/x-kelvo-cameras";

    explicit FoundCameras(const Captions& captions) : headings_{captions[Caption::Name], "IP", "MAC"} {}

    // Goes last, however the list was sorted.
    void Add(const camera_list& camera);
    void Clear();
    const camera_list& At(int row) const { return cameras_[row]; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(cameras_.size());
    }
    int columnCount(const QModelIndex& = {}) const override { return int(headings_.size()); }
    QVariant data(const QModelIndex& cell, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& cell) const override;
    void sort(int column, Qt::SortOrder order) override;
    QStringList mimeTypes() const override { return {kDragFormat}; }
    QMimeData* mimeData(const QModelIndexList& cells) const override;

private:
    const QStringList headings_;
    QList<camera_list> cameras_;
};

}  // namespace kelvo::lensmate
