#pragma once

#include <QComboBox>
#include <QTabWidget>
#include <QTest>

#include "tests/support/FakeSoundDevices.h"
#include "tests/support/Wait.h"
#include "tests/support/Windows.h"
#include "ui/live/panes/LivePanes.h"
#include "ui/setup/camera/TCameraSet.h"

namespace kelvo::test {

// Chooses the text in the list and tells the window so, as a user's choice does.
inline void Choose(const QWidget& window, const QString& name, const QString& text) {
    auto* list = Find<QComboBox>(window, name);
    // A list of the camera's own fills and opens once the camera has answered.
    ASSERT_TRUE(WaitFor([&] { return list->isVisible() && list->isEnabled(); })) << name.toStdString();
    const int item = list->findText(text);
    ASSERT_GE(item, 0) << text.toStdString();
    list->setCurrentIndex(item);
    emit list->activated(item);
    emit list->textActivated(text);
}

// The camera window over real panes, and what a user does in it. The fixture opens it into `window`.
class CameraWindow {
protected:
    explicit CameraWindow(Site& site) : desk{site, pool, sound} {}

    std::unique_ptr<SetupPage> MakeWindow(Site& site) {
        return std::make_unique<TCameraSet>(
            site, CameraTools{.livePane = std::bind_front(&PaneGrid::Pane, &grid), .sound = sound});
    }

    template <class Control = QWidget>
    Control* Get(const QString& name) {
        return Find<Control>(*window, name);
    }
    // Until the camera has answered.
    void AwaitCamera() {
        EXPECT_TRUE(WaitFor([this] { return Get("Resolution")->isEnabled(); }));
    }
    // Near the left edge, where a check box has its box.
    void Press(const QString& name) {
        ASSERT_TRUE(Get(name)->isVisible()) << name.toStdString();
        QTest::mouseClick(Get(name), Qt::LeftButton, {}, {8, Get(name)->height() / 2});
    }
    void Pick(const QString& name, const QString& text) { Choose(*window, name, text); }
    void Turn(const QString& page) {
        Get<QTabWidget>("CameraSetupPage")->setCurrentWidget(Get(page));
        QCoreApplication::processEvents();
    }

    FakeSoundDevices sound;
    ProcThread pool{1};
    LiveDesk desk;
    PaneGrid grid;
    LivePanes panes{desk, grid};
    SetupPage* window = nullptr;
};

}  // namespace kelvo::test
