#include "ui/setup/system/TurnPreview.h"

#include <QGridLayout>

#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

constexpr QSize kScreenSize{420, 252};
constexpr int kChannelsPerRow = 9;
constexpr int kChannelsPerPage = 2 * kChannelsPerRow;
constexpr int kGap = 2;

}  // namespace

TurnPreview::TurnPreview(Site& site)
    : site_(site), screen_(Named<QWidget>("SplitShape")), pages_(Named<QTabWidget>("ChannelPageControl")) {
    screen_->setFixedSize(kScreenSize);
    pages_->setFixedWidth(kScreenSize.width());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->addWidget(screen_);
    column->addWidget(pages_);
}

Tile* TurnPreview::MakeTile(const QString& name, QWidget* parent) {
    auto* tile = new Tile(parent);
    tile->setObjectName(name);
    connect(tile, &Tile::Dropped, this, [=, this](const Tile* target) {
        if (isAncestorOf(target))
            emit ExchangeWanted(tile->Value(), target->Value());
    });
    return tile;
}

void TurnPreview::BuildChannelPages() {
    channels_.clear();
    while (pages_->count() > 0)
        delete pages_->widget(0);

    for (int first = 0; first < site_.ChannelCount(); first += kChannelsPerPage) {
        const int count = std::min(kChannelsPerPage, site_.ChannelCount() - first);
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setSpacing(kGap);
        for (int place = 0; place < count; ++place) {
            channels_ << MakeTile(QString("Channel%1").arg(first + place + 1), page);
            channels_.last()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            grid->addWidget(channels_.last(), place / kChannelsPerRow, place % kChannelsPerRow);
        }
        pages_->addTab(page, QString("%1 - %2").arg(first + 1).arg(first + count));
    }
}

void TurnPreview::Label(Tile& tile, int channel) const {
    tile.Set(channel, QString("%1 %2").arg(UiText(Text::Ch)).arg(channel + 1));
    tile.setToolTip("<p>" + site_.Settings().Camera(channel)->Tag.toHtmlEscaped() + "</p>");
}

void TurnPreview::Show(const SplitLayoutEntry& grid, const Turn& turn) {
    if (channels_.size() != site_.ChannelCount())
        BuildChannelPages();
    for (int channel = 0; channel < channels_.size(); ++channel) {
        Label(*channels_[channel], channel);
        channels_[channel]->setEnabled(std::ranges::count(turn, channel) == 0);
    }

    while (panes_.size() < std::ssize(turn))
        panes_ << MakeTile(QString("Pane%1").arg(panes_.size() + 1), screen_);
    const int columns = std::max(grid.Cols, 1);
    const QSize cell((kScreenSize.width() + kGap) / columns,
                     (kScreenSize.height() + kGap) / std::max(grid.Rows, 1));
    for (int pane = 0; pane < panes_.size(); ++pane) {
        panes_[pane]->setVisible(pane < std::ssize(turn));
        if (pane >= std::ssize(turn))
            continue;
        Label(*panes_[pane], turn[pane]);
        panes_[pane]->setGeometry({QPoint(pane % columns * cell.width(), pane / columns * cell.height()),
                                   cell - QSize(kGap, kGap)});
    }
}

}  // namespace kelvo
