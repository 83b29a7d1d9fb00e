#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>
#include <mutex>

#include "ui/live/controls/CameraPanel.h"
#include "ui/widgets/Controls.h"

class QMessageBox;

namespace kelvo {

// A camera's alarm outputs, as the camera or the recorder holds them: read when the panel is shown, after
// each click and every few seconds while it shows, and taken from every word of them that comes, whoever
// asked and however late. An output whose switch went out without an answer reads "?" until they are told
// again; a click on it goes all the same, and the far end, which knows, judges it. A click that is not
// carried out says so, in one box that the next such word takes over.
class OutputPanel : public CameraPanel {
    Q_OBJECT

public:
    OutputPanel(Site& site, QWidget* parent);

private:
    struct Row {
        TFlatSpeedBtn* button;
        TLabel* label;
    };
    struct Known {
        sys_camera_set states;
        OutputSet unknown;
    };

    bool Fit() override;
    bool HasOutputs();
    void Leave() override;
    void ReadStates(std::function<void()> beforeShown = {});
    void ShowStates(const Known& known);
    void Switch(size_t output);
    void Click(size_t output);
    // `unknown`: the outputs whose state is not known once the click has ended.
    void Tell(size_t output, const OutputOutcome& outcome, const OutputSet& unknown);
    void Say(const QString& text);
    // Shows what the far end told last, where that is newer than what the labels show.
    void FollowTold();

    std::vector<Row> rows_;
    QPointer<QMessageBox> box_;
    std::optional<Known> shown_;  // what the labels show, for shownChannel_
    int shownChannel_ = -1;
    // Whether the panel's last click of each output on its channel asked for it on: a "?" is that click's.
    std::array<std::optional<bool>, sys_camera_set::kOutputCount> asked_{};
    // The panel's clicks of each output on its channel whose answers have yet to come; over a far end that
    // takes blocks, whose reads behind them have yet to come.
    std::array<int, sys_camera_set::kOutputCount> clicksAwaited_{};
    // The state that the panel's last block of each output on its channel set, as it went, with the
    // number of that click: a click that was not made gives back the state before it, unless another
    // has gone since. Its clicks, which run one after the other, and their ends touch it.
    struct OutputsSet {
        std::mutex mutex;
        std::array<std::optional<bool>, sys_camera_set::kOutputCount> states;
        std::array<uint64_t, sys_camera_set::kOutputCount> clicks{};
    };
    std::shared_ptr<OutputsSet> set_ = std::make_shared<OutputsSet>();
    QTimer lookAgain_;
    QTimer followTold_;
    uint32_t followedRound_ = 0;
    int readsUnderWay_ = 0;
    bool isFittedWithoutOutputs_ = false;  // its channel's outputs are looked for at the period
    bool awaitsCount_ = false;             // fitted to its channel before the count had come
    BackgroundWork clicks_;                // beside the reads
};

}  // namespace kelvo
