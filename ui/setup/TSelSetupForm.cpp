#include "ui/setup/TSelSetupForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/TVirtualKeyBoard.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr QSize kBarSize{1024, 70};
constexpr int kButtonPitch = 88;  // until a skin places them

struct PageButton {
    SetupWindow window;
    const char* stem;
    const char* hint;
    std::optional<Text> savedLogLine;
};

constexpr PageButton kPageButtons[] = {
    {SetupWindow::System, "System", "System Setup", Text::SystemSetupSaved},
    {SetupWindow::Cameras, "Camera", "Camera Setup ", Text::CameraSetupSaved},
    {SetupWindow::Users, "Password", "Password Setup", Text::UserSetupSaved},
    {SetupWindow::Disks, "DiskTool", "Disk Setup"},
    {SetupWindow::Map, "Map", "E-Map Setup", Text::MapSetupSaved},
    {SetupWindow::Detections, "Detect", "Detect"},
    {SetupWindow::Reports, "Source", "Source"},
    {SetupWindow::Servers, "Connect", "Server Setup"},
};

// Turns the window manager's request to close a window into a click on Close, and so does Escape.
class CloseForwarder : public QObject {
public:
    CloseForwarder(QWidget* window, QAbstractButton* close) : QObject(window), close_(close) {
        window->installEventFilter(this);
        PressOnEscape(window, close);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Close || !event->spontaneous())
            return false;
        event->ignore();
        QMetaObject::invokeMethod(close_, &QAbstractButton::click, Qt::QueuedConnection);
        return true;
    }

private:
    QAbstractButton* const close_;
};

}  // namespace

TSelSetupForm::TSelSetupForm(Site& site, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), site_(site) {
    setObjectName("SelSetupForm");
    setWindowTitle("System Setup");
    setPalette(DarkPalette());
    resize(kBarSize);
    Named<TImage>("Image_SelSetup", this)->setGeometry(rect());

    int place = 0;
    for (const PageButton& row : kPageButtons) {
        TFlatSpeedBtn* button = AddButton(row.stem, row.stem, row.hint, place++);
        button->parentWidget()->hide();
        connect(button, &QPushButton::clicked, this, [this, window = row.window] { Open(window); });
        entries_[row.window] = {button, row.savedLogLine};
    }
    TFlatSpeedBtn* keyboard = AddButton("VKB", "Keyboard", "Keyboard", place++);
    TFlatSpeedBtn* save = AddButton("Save", "Save", "Save", place++);
    closeButton_ = AddButton("Close", "Close", "Exit Setup", place);
    TranslateFormCaptions(this);

    keyboard_ = new TVirtualKeyBoard(this);
    keyboard_->SetDefaultButton(save);
    connect(keyboard, &QPushButton::clicked, this, [this] {
        const int bottom = current_ ? Page(*current_)->geometry().bottom() + 1 : INT_MAX;
        keyboard_->Toggle({x(), bottom - keyboard_->height()});
    });
    connect(save, &QPushButton::clicked, this, [this] { SaveAll(false); });
    connect(closeButton_, &QPushButton::clicked, this, &TSelSetupForm::AskAndClose);
    new CloseForwarder(this, closeButton_);
    // A remote login's rights may come after the bar has been opened.
    connect(&site_, &Site::CurrentUserChanged, this, &TSelSetupForm::EnableButtons);
}

TSelSetupForm::~TSelSetupForm() {
    CloseAllPages();
}

TFlatSpeedBtn* TSelSetupForm::AddButton(const QString& stem, const QString& caption, const QString& hint,
                                        int place) {
    auto* button = new TFlatSpeedBtn(caption);
    button->setObjectName("BitBtn" + stem);
    SetHint(button, hint);
    (new SingleButtonGroup(button, this))->setGeometry(8 + place * kButtonPitch, 8, kButtonPitch - 4, 53);
    return button;
}

void TSelSetupForm::AddPage(SetupWindow window, Maker maker) {
    Entry& entry = entries_.at(window);
    entry.maker = std::move(maker);
    entry.button->parentWidget()->show();
    SetAvailable(window, true);
}

void TSelSetupForm::SetAvailable(SetupWindow window, bool available) {
    entries_.at(window).available = available;
    EnableButtons();
}

void TSelSetupForm::EnableButtons() {
    const User_Group user = site_.CurrentUser();
    const bool mayEdit = user.Has(Right::Setting);
    for (const auto& [window, entry] : entries_)
        entry.button->setEnabled(entry.available && (mayEdit || window == SetupWindow::Servers));
    // A login without the right keeps only the server list: what it may not reach closes, its edits
    // dropped as at a logout. Between two logins nobody is logged in, and the windows wait for the next.
    if (user == User_Group::LoggedOut())
        return;
    if (mayEdit) {
        if (leaving_ && leaving_ == current_)
            Open(SetupWindow::System);
        return;
    }
    const bool wasCurrent = current_ && *current_ != SetupWindow::Servers;
    for (const auto& [window, entry] : entries_) {
        if (window != SetupWindow::Servers)
            ClosePage(window);
    }
    if (wasCurrent) {
        Page(*std::exchange(current_, std::nullopt))->Leave();
        Open(SetupWindow::Servers);
    }
}

void TSelSetupForm::showEvent(QShowEvent* event) {
    if (event->spontaneous())
        return;
    Log(Text::EnterSetup);
    // Once the bar is on the screen, so that the first window can stand under it and take the focus.
    const auto openFirst = [this] {
        if (isVisible() && !current_)
            Open(site_.CurrentUser().Has(Right::Setting) ? SetupWindow::System : SetupWindow::Servers);
    };
    QMetaObject::invokeMethod(this, openFirst, Qt::QueuedConnection);
}

void TSelSetupForm::Open(SetupWindow window) {
    Entry& entry = entries_.at(window);
    if (isWaiting_ || !entry.maker || !entry.button->isEnabled())
        return;
    if (window == current_)
        return BringToFront(window);
    if (!entry.page) {
        entry.page = entry.maker().release();
        entry.page->setParent(this, Qt::Window | Qt::FramelessWindowHint);
        new CloseForwarder(entry.page, closeButton_);
        connect(entry.page, &SetupPage::LeaveWanted, this, [this, window] {
            if (current_ != window)
                return;
            // Without the rights, as between two logins, the system window waits for them: until it
            // stands in front, each change of the rights tries again.
            leaving_ = window;
            Open(SetupWindow::System);
        });
    }

    isWaiting_ = true;
    entry.page->Enter(WhileAlive(this, [=, this](const Status& entered) {
        if (entered) {
            if (current_)
                Page(*current_)->Leave();
            BringToFront(window);
        } else {
            Tell(this, Text::Info, entered.Message());
        }
        EndWaiting();
    }));
}

void TSelSetupForm::BringToFront(SetupWindow window) {
    current_ = window;
    leaving_.reset();
    for (const auto& [other, entry] : entries_)
        entry.button->SetDown(other == window);

    SetupPage& page = *Page(window);
    const bool needsLoad = !page.isVisible() || !page.isEnabled();
    page.move(pos() + QPoint(0, height()));
    page.show();
    page.raise();
    page.activateWindow();
    if (needsLoad)
        Load(page);
}

void TSelSetupForm::Load(SetupPage& page) {
    page.setEnabled(false);
    page.Load(WhileAlive(&page, [this, &page](const Status& loaded) {
        page.setEnabled(bool(loaded));
        if (!loaded && page.isVisible())
            PostMessage(this, Text::Error, loaded.Message());
    }));
}

void TSelSetupForm::ClosePage(SetupWindow window) {
    if (!entries_.at(window).IsOpen())
        return;
    Page(window)->Revert();
    Page(window)->hide();
}

void TSelSetupForm::CloseAllPages() {
    for (const auto& [window, entry] : entries_)
        ClosePage(window);
    if (const auto last = std::exchange(current_, std::nullopt))
        Page(*last)->Leave();
}

// The open windows save side by side, so that none waits for another's round trips, and the outcome is
// told once all have ended, in the order of the windows. One that fails stays open, with its edits; one
// that was refused a part has stored the rest and shows what is in force.
void TSelSetupForm::SaveAll(bool thenClose) {
    if (std::exchange(isWaiting_, true))
        return;
    struct Round {
        std::map<SetupWindow, Status> ends;
        int open = 1;  // and one more until every save has started, as a save may end at once
    };
    const auto round = std::make_shared<Round>();
    const auto endOne = [=, this] {
        if (--round->open == 0)
            FinishSaving(round->ends, thenClose);
    };
    const auto end = [=](SetupWindow window, const Status& saved) {
        round->ends.insert_or_assign(window, saved);
        endOne();
    };
    for (const auto& [window, entry] : entries_) {
        if (!entry.IsOpen())
            continue;
        ++round->open;
        if (entry.page->isEnabled())
            entry.page->Save(WhileAlive(this, std::bind_front(end, window)));
        else
            end(window, Status::Failure(UiText(Text::SetupFailed)));
    }
    endOne();
}

void TSelSetupForm::FinishSaving(const std::map<SetupWindow, Status>& ends, bool thenClose) {
    SaveOutcome outcome;
    for (const auto& [window, saved] : ends) {
        const bool isStored = saved || saved.IsPartlyDone();
        if (isStored && entries_.at(window).savedLogLine)
            Log(*entries_.at(window).savedLogLine);
        if (isStored && window != current_)
            ClosePage(window);
        if (saved.IsPartlyDone())
            outcome.refusals << saved.Message();
        else if (!saved) {
            outcome.failures << saved.Message();
            outcome.isAnyFailureSure |= !saved.IsUnconfirmed();
        }
    }
    QWidget* front = current_ ? static_cast<QWidget*>(Page(*current_)) : this;
    if (!front->isEnabled())
        front = this;
    const bool isFailed = !outcome.failures.isEmpty();
    Text caption = Text::Info;
    QString text = UiText(Text::SavedSuccessfully);
    if (isFailed || !outcome.refusals.isEmpty()) {
        caption = outcome.isAnyFailureSure ? Text::Error : Text::Warning;
        text = (outcome.failures + outcome.refusals).join("\n\n");
    }
    Tell(front, caption, text);
    isCloseDue_ |= thenClose && !isFailed;
    if (thenClose && isFailed) {  // the one who answered is there to see it
        whenClosed_ = {};
        answerWithin_.reset();
    }
    EndWaiting();
}

void TSelSetupForm::AskAndClose() {
    if (isWaiting_)
        return;
    const bool isModified = std::ranges::any_of(entries_, [](const auto& entry) {
        return entry.second.IsOpen() && entry.second.page->isEnabled() && entry.second.page->IsModified();
    });
    const QString question = UiText(Text::UnsavedSettings) + "\n\n" + UiText(Text::SaveThemQuestion);
    std::optional<QMessageBox::StandardButton> answer = QMessageBox::No;
    if (isModified && answerWithin_)
        answer = AskYesNoCancel(Page(*current_), Text::Question, question, *answerWithin_);
    else if (isModified)
        answer = AskYesNoCancel(Page(*current_), Text::Question, question);
    if (!answer)
        Log(UiText(Text::AutoLogout) + ": " + UiText(Text::UnsavedSettings));
    if (answer == QMessageBox::Yes)
        SaveAll(true);
    else if (answer.value_or(QMessageBox::No) == QMessageBox::No)
        close();
}

void TSelSetupForm::CloseAsking(std::function<void()> closed, std::chrono::milliseconds answerWithin) {
    if (!isVisible())
        return;
    whenClosed_ = std::move(closed);
    answerWithin_ = answerWithin;
    if (!isWaiting_)
        AskAndCloseForOther();
}

void TSelSetupForm::AskAndCloseForOther() {
    AskAndClose();
    if (isVisible() && !isWaiting_) {  // it was cancelled
        whenClosed_ = {};
        answerWithin_.reset();
    }
}

// A close that somebody else waits for asks again once the save or the page change has ended.
void TSelSetupForm::EndWaiting() {
    isWaiting_ = false;
    if (std::exchange(isCloseDue_, false))
        close();
    else if (answerWithin_ && isVisible())
        AskAndCloseForOther();
}

// A save under way is seen to its end first.
void TSelSetupForm::closeEvent(QCloseEvent* event) {
    if (isWaiting_) {
        isCloseDue_ = true;
        return event->ignore();
    }
    keyboard_->close();
    CloseAllPages();
    Log(Text::ExitSetup);
    // Not from within the closing, which what follows may want to close again.
    answerWithin_.reset();
    if (auto closed = std::exchange(whenClosed_, {}))
        QTimer::singleShot(0, qApp, std::move(closed));
}

// While a logout waits for the bar, nobody may be there to close the box.
void TSelSetupForm::Tell(QWidget* parent, Text caption, const QString& text) {
    if (answerWithin_)
        ShowMessage(parent, caption, text, *answerWithin_);
    else
        ShowMessage(parent, caption, text);
}

void TSelSetupForm::Log(Text line) {
    Log(UiText(line));
}

void TSelSetupForm::Log(const QString& line) {
    site_.Logs().WriteLog(LogKind::User, line, site_.CurrentUser().User);
}

}  // namespace kelvo
