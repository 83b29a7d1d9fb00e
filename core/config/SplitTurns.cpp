#include "core/config/SplitTurns.h"

#include <optional>

namespace kelvo {
namespace {

constexpr int kDigits = 2;

struct TurnLimit {
    int upToChannels;
    int turns;
};
constexpr TurnLimit kTurnLimits[] = {{4, 10}, {9, 20}, {16, 30}, {36, 40}};
constexpr int kLargestTurnLimit = 80;

std::optional<std::vector<Turn>> Decode(const SplitTour& tour, int paneCount, int channelCount) {
    if (tour.TurnNumber < 1 || tour.TurnSet.size() / kDigits / paneCount < tour.TurnNumber)
        return std::nullopt;
    std::vector<Turn> turns(tour.TurnNumber);
    for (int pane = 0; pane < tour.TurnNumber * paneCount; ++pane) {
        bool isNumber = false;
        const int channel = tour.TurnSet.mid(pane * kDigits, kDigits).toInt(&isNumber);
        if (!isNumber || channel < 0 || channel >= channelCount)
            return std::nullopt;
        turns[pane / paneCount].push_back(channel);
    }
    return turns;
}

}  // namespace

std::vector<Turn> TurnsOf(const SplitLayoutEntry& grid, int channelCount) {
    const int paneCount = std::max(grid.Cols * grid.Rows, 1);
    const auto turns = Decode(grid.Tour, paneCount, channelCount);
    return turns ? *turns : *Decode(DefaultTurnSet(channelCount, paneCount), paneCount, channelCount);
}

SplitTour TourOf(const std::vector<Turn>& turns) {
    SplitTour tour{.TurnNumber = int(turns.size())};
    for (const Turn& turn : turns) {
        for (const int channel : turn)
            tour.TurnSet += QString::number(channel).rightJustified(kDigits, '0');
    }
    return tour;
}

int MaxTurns(int channelCount) {
    for (const TurnLimit& limit : kTurnLimits) {
        if (channelCount <= limit.upToChannels)
            return limit.turns;
    }
    return kLargestTurnLimit;
}

}  // namespace kelvo
