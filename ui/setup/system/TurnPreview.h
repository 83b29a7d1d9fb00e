#pragma once

#include <QTabWidget>

#include "core/config/SplitTurns.h"
#include "core/site/Site.h"
#include "ui/setup/system/Tile.h"

namespace kelvo {

// One turn as its panes, above the channels that it does not show.
class TurnPreview : public QWidget {
    Q_OBJECT

public:
    explicit TurnPreview(Site& site);

    void Show(const SplitLayoutEntry& grid, const Turn& turn);

signals:
    // One channel was dragged onto another.
    void ExchangeWanted(int first, int second);

private:
    Tile* MakeTile(const QString& name, QWidget* parent);
    void BuildChannelPages();
    void Label(Tile& tile, int channel) const;

    Site& site_;
    QWidget* const screen_;
    QTabWidget* const pages_;
    QList<Tile*> panes_;
    QList<Tile*> channels_;
};

}  // namespace kelvo
