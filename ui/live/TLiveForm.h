#pragma once

#include <QListWidget>
#include <QPointer>

#include "ui/live/LiveWindow.h"

namespace kelvo {

enum class BigWindow { Playback, Map, SecondLive, Setup };

// A program's main live window. It opens no other window and never closes by itself: it asks.
class TLiveForm : public LiveWindow {
    Q_OBJECT

public:
    TLiveForm(LiveDesk& desk, bool framed);

    // Another window lies over this one: the panes rest, and the view is back to its page.
    void SetCovered(bool covered);
    bool IsCovered() const { return Grid().isHidden(); }
    // Whether this is the program's window that the operator works in: from each showing until another
    // window of the program takes the keyboard, and again once that one has closed. Another program's
    // window changes nothing.
    bool IsActive() const { return active_; }
    // Whether an alert may change the view now: only while the operator works in this window.
    bool TakesAlerts() const { return IsActive() && !IsCovered(); }

    // Enables the two buttons of the second live window.
    void SetHasSecondMonitor(bool has);
    void ShowLogList(bool show) { logList_->setVisible(show); }
    // With Features::serverList it holds the recorders' names, for the program to fill.
    QListWidget& LogList() const { return *logList_; }
    void AddLogLine(const QString& text);

signals:
    void WindowRequested(kelvo::BigWindow window);
    // The layout for two monitors has been chosen, or has turned its page.
    void MultiLiveChosen(int pageNumber);
    void MinimizeRequested();
    void ExitRequested();

protected:
    InitialView ViewAtShow() const override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void AddWindowButtons();
    void AddRecordButton();
    void AddLoginGroup();
    void ChooseMultiLive();
    void ConfirmLogout();
    void FollowFocus(QWindow* focus);

    QListWidget* const logList_;
    QList<QWidget*> secondMonitorButtons_;
    bool active_ = true;
    QPointer<QWindow> lastFocus_;
};

}  // namespace kelvo
