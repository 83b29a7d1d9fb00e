#pragma once

#include <map>

#include "core/site/Site.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/SetupPage.h"

namespace kelvo {

class TVirtualKeyBoard;

// In the order in which the outcomes of their saves are told.
enum class SetupWindow { System, Cameras, Users, Disks, Map, Detections, Reports, Servers };

// The set-up bar: it opens the set-up windows beneath itself, saves them and closes them. Make one for
// each visit. Its Close button, and Escape in the bar or a window, asks about unsaved edits; close(), as
// at a logout, discards them.
class TSelSetupForm : public QWidget {
    Q_OBJECT

public:
    using Maker = std::function<std::unique_ptr<SetupPage>()>;

    explicit TSelSetupForm(Site& site, QWidget* parent = nullptr);
    ~TSelSetupForm() override;

    // Gives the window its button. It is made when it is first opened.
    void AddPage(SetupWindow window, Maker maker);
    // For a window that must not open at present. Without the Setting right only Servers does; the
    // buttons follow the rights as they come and go, and a login without the right closes the others.
    void SetAvailable(SetupWindow window, bool available);
    void Open(SetupWindow window);
    // Null before it has been opened.
    SetupPage* Page(SetupWindow window) const { return entries_.at(window).page; }
    // As the Close button, for a logout that nobody may be there to answer. `closed` runs once the bar has
    // closed and logged its user out of the set-up; never when an answer or a failed save keeps it open.
    // A box of the close that stands unanswered for `answerWithin` counts as No: the edits are dropped,
    // which the user log tells. A save or page change under way is seen to its end first.
    void CloseAsking(std::function<void()> closed, std::chrono::milliseconds answerWithin);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Entry {
        TFlatSpeedBtn* button = nullptr;
        std::optional<Text> savedLogLine;
        bool available = false;
        Maker maker;
        SetupPage* page = nullptr;

        bool IsOpen() const { return page && page->isVisible(); }
    };
    using Entries = std::map<SetupWindow, Entry>;

    TFlatSpeedBtn* AddButton(const QString& stem, const QString& caption, const QString& hint, int place);
    void EnableButtons();
    void BringToFront(SetupWindow window);
    void Load(SetupPage& page);
    void ClosePage(SetupWindow window);
    void CloseAllPages();

    struct SaveOutcome {
        QStringList failures;
        bool isAnyFailureSure = false;  // else each may have been saved all the same
        QStringList refusals;           // of a part, while the rest was stored
    };
    void SaveAll(bool thenClose);
    void FinishSaving(const std::map<SetupWindow, Status>& ends, bool thenClose);
    void AskAndClose();
    void AskAndCloseForOther();
    void EndWaiting();
    void Tell(QWidget* parent, Text caption, const QString& text);
    void Log(Text line);
    void Log(const QString& line);

    Site& site_;
    Entries entries_;
    // The window that asked to give way to the system window, until that stands in front.
    std::optional<SetupWindow> leaving_;
    std::optional<SetupWindow> current_;
    TFlatSpeedBtn* closeButton_;
    TVirtualKeyBoard* keyboard_;
    bool isWaiting_ = false;  // for a page's save or lock
    bool isCloseDue_ = false;
    std::function<void()> whenClosed_;
    // While somebody else waits for the bar to close: how long a box of the close may stand.
    std::optional<std::chrono::milliseconds> answerWithin_;
};

}  // namespace kelvo
