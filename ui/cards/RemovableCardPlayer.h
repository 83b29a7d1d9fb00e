#pragma once

#include <map>

#include "ui/cards/TFormPlayer.h"

namespace kelvo {

// The card player over the cards in this computer's readers. A card is read once, when it appears.
class RemovableCardPlayer : public TFormPlayer {
    Q_OBJECT

public:
    // Gives the roots of the cards that are there now. Called on a worker.
    using Roots = std::function<QStringList()>;

    RemovableCardPlayer(Roots roots, SoundDevices& sound);

protected:
    void Open(const CardRecording& recording) override { Viewer().Show(recording); }
    // Escape does not end the program.
    void keyPressEvent(QKeyEvent*) override {}

private:
    using Cards = std::map<QString, CardRecordings>;

    void Poll();
    void Refresh(const QStringList& roots);

    const Roots roots_;
    Cards cards_;
    QTimer pollTimer_;
    BackgroundWork drives_;
};

}  // namespace kelvo
