#pragma once

#include "ui/live/TLiveForm.h"

namespace kelvo {

// The live window of a second monitor. It shows the pictures that the main window's desk decodes, in a
// layout and on a page of its own. A new font of the panes' texts shows here from the next opening on.
class TMultiLive : public LiveWindow {
    Q_OBJECT

public:
    TMultiLive(LiveDesk& desk, TLiveForm& main, bool framed);

protected:
    InitialView ViewAtShow() const override;
    void ChooseSplit(SplitKind kind) override;
    void FirstShown() override { AvoidMainPage(); }

private:
    void AvoidMainPage();
    void KeepLargestLayoutStill();
    void FillMonitor(bool on);

    TLiveForm& main_;
    QRect normalGeometry_;  // while in full screen
};

}  // namespace kelvo
