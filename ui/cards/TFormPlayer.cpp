#include "ui/cards/TFormPlayer.h"

#include <QHeaderView>
#include <QScreen>

#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kMargin = 8;
constexpr int kViewerLeft = 288;
constexpr int kListWidth = 272;
constexpr QSize kRoomAroundViewer{15, 35};
constexpr int kLeastHeight = 500;
constexpr int kRemainingWidth = 0;

struct Column {
    const char* heading;
    QString (CardRecording::*text)() const;
    int width;
};

constexpr Column kColumns[] = {
    {"Time", &CardRecording::TimeText, 126},
    {"Event", &CardRecording::EventText, kRemainingWidth},
    {"Type", &CardRecording::TypeText, 42},
};

}  // namespace

class RecordingListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Assign(CardRecordings recordings) {
        beginResetModel();
        recordings_ = std::move(recordings);
        endResetModel();
    }
    const CardRecording& At(int row) const { return recordings_[row]; }

    int rowCount(const QModelIndex&) const override { return int(recordings_.size()); }
    int columnCount(const QModelIndex&) const override { return std::size(kColumns); }
    QVariant data(const QModelIndex& cell, int role) const override {
        const bool isText = role == Qt::DisplayRole || role == Qt::ToolTipRole;
        return isText ? (At(cell.row()).*kColumns[cell.column()].text)() : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const bool isHeading = role == Qt::DisplayRole && orientation == Qt::Horizontal;
        return isHeading ? TranslateItem(kColumns[section].heading) : QVariant();
    }

private:
    CardRecordings recordings_;
};

TFormPlayer::TFormPlayer(SoundDevices& sound, ClipStep step, QWidget* parent)
    : QDialog(parent),
      model_(new RecordingListModel(this)),
      list_(Named<QTableView>("StringGridList", this)),
      busyBox_(new TDoing(this)),
      listTop_(kMargin) {
    setObjectName("FormPlayer");
    setWindowTitle(Translate("Card View"));
    setPalette(DarkPalette());

    QFont compact = font();
    compact.setPixelSize(11);
    list_->setFont(compact);
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setShowGrid(false);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(22);
    for (int column = 0; column < std::ssize(kColumns); ++column) {
        if (kColumns[column].width == kRemainingWidth)
            list_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
        else
            list_->setColumnWidth(column, kColumns[column].width);
    }
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& rows) {
                if (!rows.isEmpty())
                    Open(model_->At(rows.first().top()));
            });

    viewer_ = new RecordingViewer(sound, step, this);
    viewer_->move(kViewerLeft, 0);
    connect(viewer_, &RecordingViewer::Resized, this, &TFormPlayer::FitToViewer);
    FitToViewer();
}

void TFormPlayer::SetRecordings(CardRecordings recordings) {
    SortRecordings(recordings);
    model_->Assign(std::move(recordings));
}

void TFormPlayer::SetListHeader(QWidget* header) {
    header->setParent(this);
    header->setGeometry(kMargin, kMargin, kListWidth, header->sizeHint().height());
    listTop_ = header->geometry().bottom() + kMargin;
    FitToViewer();
}

void TFormPlayer::FitToViewer() {
    setFixedSize((viewer_->size() + QSize(kViewerLeft, 0) + kRoomAroundViewer).expandedTo({0, kLeastHeight}));
    list_->setGeometry(kMargin, listTop_, kListWidth, height() - listTop_ - kMargin);

    // A larger picture must not push the window over the screen's edge.
    const QRect room = screen()->availableGeometry();
    if (isVisible() && !room.contains(frameGeometry()))
        move(std::max(std::min(x(), room.right() + 1 - frameSize().width()), room.left()),
             std::max(std::min(y(), room.bottom() + 1 - frameSize().height()), room.top()));
}

}  // namespace kelvo
