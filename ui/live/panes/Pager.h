#pragma once

#include <map>

#include "core/config/SplitLayout.h"

namespace kelvo {

// Which layout is in use, and at which page of its tour each layout stands.
class Pager {
public:
    void SetLayouts(SplitLayoutList layouts) { layouts_ = std::move(layouts); }
    const SplitLayoutList& Layouts() const { return layouts_; }

    SplitKind Kind() const { return kind_; }
    // Null when the list has no layout of that kind.
    const SplitLayoutEntry* Layout() const { return LayoutOfKind(layouts_, kind_); }
    int PageCount() const;
    int PageNumber() const;
    // The channel of each pane; empty when the tour has no page.
    std::vector<int> Page() const;

    // A split button: the layout in use turns its page, another one comes back where it stood.
    void Choose(SplitKind kind);
    // Beyond the last page the count starts again. Without a number the layout's page stays.
    void Show(SplitKind kind, std::optional<int> pageNumber = {});
    // One step of auto-turn, which moves every layout on.
    void TurnAll();
    // Exchanges two channels on the current page.
    void Swap(int first, int second);

private:
    SplitLayoutList layouts_;
    SplitKind kind_ = SplitKind::Split1;
    std::map<SplitKind, int> turns_;
};

}  // namespace kelvo
