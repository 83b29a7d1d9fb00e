#pragma once

#include <QAbstractTableModel>

#include "apps/lensmate/logic/Captions.h"
#include "core/config/CameraSettings.h"

namespace kelvo::lensmate {

// The channel grid: a row for each channel, a column for each setting that the tool edits.
// The records' other settings pass through untouched.
class ChannelTable : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        Enable,
        Type,
        Tag,
        Address,
        Port,
        Video,
        Account,
        Password,
        KeyFramesOnly,
        ShowTag,
        ShowTime,
        ShowDate,
        Audio,
        kColumnCount
    };
    static constexpr int kVideoStreams = 16;

    explicit ChannelTable(const Captions& captions) : captions_(captions) {}

    void SetCameras(CameraList cameras);
    const CameraList& Cameras() const { return cameras_; }

    static bool IsSwitch(int column);
    // For a column that is chosen from a list, whose value is the index in it.
    QStringList Choices(int column) const;

    // Does nothing to a cell that is no switch.
    void Toggle(const QModelIndex& cell);
    // Gives every channel the first one's value.
    void FillDown(int column);
    void SetDefaults();

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(cameras_.size());
    }
    int columnCount(const QModelIndex& = {}) const override { return kColumnCount; }
    QVariant data(const QModelIndex& cell, int role) const override;
    bool setData(const QModelIndex& cell, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& cell) const override;
    QStringList mimeTypes() const override;
    // Found cameras fill the rows from `cell` down, as far as there are rows.
    bool dropMimeData(const QMimeData* drag, Qt::DropAction action, int row, int column,
                      const QModelIndex& cell) override;

private:
    const Captions& captions_;
    CameraList cameras_;
};

}  // namespace kelvo::lensmate
