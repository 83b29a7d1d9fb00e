#pragma once

#include <QObject>

#include "ui/skin/SkinSource.h"
#include "ui/skin/SplitLabels.h"

namespace kelvo {

// Dresses a program's windows. It knows no window class: it finds windows and controls by their
// objectName and skips what is absent. docs/skin.md tells a window's author what to provide.
class Skin : public QObject {
    Q_OBJECT

public:
    // The design size stands in for a smaller `screen`, and for any when WindowsControl is set.
    // `mainGroupIndent` moves the MainGroupBox of each set-up window that much right of the centre.
    Skin(const QString& programFolder, QSize screen, int mainGroupIndent = 7);

    // Dresses a finished window, once.
    void Dress(QWidget& window);
    // From now on dresses each window when it is first shown, so that no window needs to know the skin.
    void ApplySkinToAllForms();

    const SkinSource& Source() const { return source_; }
    // The room for the live panes on this screen.
    QSize LiveAreaSize() const;

    // Names the layouts on the split buttons of all windows, also of those dressed later.
    void SetSplitLayouts(const SplitLayoutList& layouts);

    // The three lamps of a pane, side by side.
    QImage ChannelStatusIcon(bool recording, bool motion, bool alarm) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DressMapPalette(QWidget& window) const;

    const SkinSource source_;
    const QSize screen_;
    const int mainGroupIndent_;
    SplitLabels splitLabels_;
};

}  // namespace kelvo
