#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include "tests/core/local/TestRecorder.h"
#include "tests/support/Windows.h"
#include "ui/skin/Skin.h"

namespace kelvo::test {

// A running recorder with two cameras, Gate and Yard, and its skin.
class DetectionFixture : public testing::Test, protected TestRecorder {
protected:
    DetectionFixture() {
        for (int channel = 0; const char* tag : {"Gate", "Yard"}) {
            AddCamera(channel);
            Store().EditCamera(channel++, [=](sys_camera_set& camera) { camera.Tag = tag; });
        }
        Start();
        skin.ApplySkinToAllForms();
    }

    // Clicks a button that opens a dialog, lets `fill` work in that, and presses its OK.
    static void Answer(QWidget& window, const QString& button, const std::function<void(QWidget&)>& fill) {
        QTimer::singleShot(0, &window, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            fill(*dialog);
            if (!dialog->isVisible())
                return;
            Screenshot(*dialog, dialog->objectName());
            Click(*dialog, dialog->objectName() == "TCNewName" ? "BtnOk" : "BtnOK");
        });
        Click(window, button);
    }

    Skin skin{folder.Path(), {1024, 768}};
    BoxAnswerer boxes;
};

}  // namespace kelvo::test
