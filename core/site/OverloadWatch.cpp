#include "core/site/OverloadWatch.h"

namespace kelvo {
namespace {

constexpr int kOverloadedAbove = 97;
constexpr int kCalmBelow = 90;
constexpr int kCountToReport = 3;

}  // namespace

std::optional<Text> OverloadWatch::Measure(int percent) {
    if (percent > kOverloadedAbove && ++count_ == kCountToReport)
        return Text::DisplayOverloaded;
    if (percent < kCalmBelow && std::exchange(count_, 0) >= kCountToReport)
        return Text::DisplayRecovered;
    return std::nullopt;
}

}  // namespace kelvo
