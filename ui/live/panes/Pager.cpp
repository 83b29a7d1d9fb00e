#include "ui/live/panes/Pager.h"

#include "ui/live/panes/PaneLayout.h"

namespace kelvo {
namespace {

constexpr int kDigits = 2;  // of a channel in a tour

}  // namespace

int Pager::PageCount() const {
    const SplitLayoutEntry* layout = Layout();
    if (!layout || PaneCountOf(*layout) == 0)
        return 0;
    const int written = int(layout->Tour.TurnSet.size()) / kDigits / PaneCountOf(*layout);
    return std::clamp(layout->Tour.TurnNumber, 0, written);
}

int Pager::PageNumber() const {
    const auto turns = turns_.find(kind_);
    return turns == turns_.end() || PageCount() == 0 ? 0 : turns->second % PageCount();
}

std::vector<int> Pager::Page() const {
    if (PageCount() == 0)
        return {};
    std::vector<int> channels(PaneCountOf(*Layout()));
    const QStringView digits =
        QStringView(Layout()->Tour.TurnSet).mid(PageNumber() * channels.size() * kDigits);
    for (size_t pane = 0; pane < channels.size(); ++pane)
        channels[pane] = digits.mid(pane * kDigits, kDigits).toInt();
    return channels;
}

void Pager::Choose(SplitKind kind) {
    Show(kind, kind == kind_ ? std::optional(PageNumber() + 1) : std::nullopt);
}

void Pager::Show(SplitKind kind, std::optional<int> pageNumber) {
    kind_ = kind;
    if (pageNumber)
        turns_[kind] = *pageNumber;
}

void Pager::TurnAll() {
    std::map<SplitKind, int> next;
    for (const SplitLayoutEntry& layout : layouts_)
        next[layout.Kind] = (turns_[layout.Kind] + 1) % std::max(layout.Tour.TurnNumber, 1);
    turns_ = std::move(next);
}

void Pager::Swap(int first, int second) {
    const std::vector<int> page = Page();
    const size_t start = PageNumber() * page.size();
    for (size_t pane = 0; pane < page.size(); ++pane) {
        if (page[pane] != first && page[pane] != second)
            continue;
        const QString other = QString("%1").arg(first + second - page[pane], kDigits, 10, QChar('0'));
        LayoutOfKind(layouts_, kind_)->Tour.TurnSet.replace((start + pane) * kDigits, kDigits, other);
    }
}

}  // namespace kelvo
