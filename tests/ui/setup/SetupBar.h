#pragma once

#include <QLineEdit>
#include <QTest>

#include "tests/core/local/TestRecorder.h"
#include "tests/support/Windows.h"
#include "ui/setup/TSelSetupForm.h"
#include "ui/setup/storage/TDiskTool.h"
#include "ui/setup/system/TSystemConf.h"
#include "ui/skin/Skin.h"

namespace kelvo::test {

// The set-up bar of a running recorder, dressed, with the administrator logged in.
class SetupBar : public testing::Test, protected TestRecorder {
protected:
    SetupBar() : TestRecorder(SystemClock(), 36) {
        AddCamera(0);
        Start();
        EXPECT_TRUE(site->Accounts().Login("admin", kAdminPassword));
        skin.ApplySkinToAllForms();
        skin.SetSplitLayouts(Settings().System()->SplitList);
        bar.AddPage(SetupWindow::System,
                    [this] { return std::make_unique<TSystemConf>(*site, folder.Path()); });
        bar.AddPage(SetupWindow::Disks, [this] { return std::make_unique<TDiskTool>(*site); });
        bar.show();
    }

    // Returns when the page has loaded and is the active window.
    template <class Page = SetupPage>
    Page& Open(SetupWindow window) {
        bar.Open(window);
        SetupPage& page = *bar.Page(window);
        EXPECT_TRUE(WaitFor([&] { return page.isEnabled() && page.isActiveWindow(); }));
        return static_cast<Page&>(page);
    }

    // The text of the box that ends the save.
    QString Save() {
        const qsizetype before = boxes.texts.size();
        Click(bar, "BitBtnSave");
        EXPECT_TRUE(WaitFor([&] { return boxes.texts.size() > before; }));
        return boxes.texts.last();
    }

    LocalSettings& Settings() { return site->Settings(); }

    Skin skin{folder.Path(), {1024, 768}};
    BoxAnswerer boxes;
    TSelSetupForm bar{*site};
};

}  // namespace kelvo::test
