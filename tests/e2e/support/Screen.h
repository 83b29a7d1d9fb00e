#pragma once

#include <QImage>
#include <QProcess>
#include <optional>

namespace kelvo::test {

// An X server of the test's own: its windows meet no other test's, and pictures of them are taken from
// outside the program, as a person would see them.
class Screen {
public:
    static constexpr QSize kSize{1280, 1024};

    explicit Screen(QSize size = kSize);
    ~Screen();

    // For a program's environment: DISPLAY and the platform that uses it.
    void Use(QProcessEnvironment& environment) const;
    // What the screen shows there; a null picture when it cannot be taken.
    QImage Grab(QRect area) const;
    // Waits until the area shows the test cameras' pictures, and keeps the last look under that name.
    bool ShowsPictures(std::optional<QRect> area, const QString& pictureName) const;
    // Waits until the area shows something else than now: the pictures move.
    bool Changes(QRect area) const;
    // Puts a window manager on the screen, which stacks, frames and focuses the windows as on a desktop.
    void StartWindowManager();

private:
    QProcess server_;
    QProcess windowManager_;
    QString display_;
};

// Whether it shows all six colours of the test cameras' bars: the theme and the panes' texts have at
// most two of them.
bool ShowsTestPicture(const QImage& picture);
// Saves it as <name>.png in the folder $KELVO_SCREENSHOTS, when that is set.
void KeepPicture(const QImage& picture, const QString& name);

}  // namespace kelvo::test
