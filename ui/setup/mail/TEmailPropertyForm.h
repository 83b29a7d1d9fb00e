#pragma once

#include <QDialog>

#include "core/config/SystemSettings.h"
#include "core/foundation/BackgroundWork.h"

namespace kelvo {

class MailServerPanel;
class RecipientPanel;
class NotifyOptions;
class TImage;
struct MailTestResult;

// Edits the mail server and the mail list, and tries the server with a test mail. It saves nothing
// itself: give it the settings before each showing, and take them back once it is accepted.
class TEmailPropertyForm : public QDialog {
    Q_OBJECT

public:
    explicit TEmailPropertyForm(QWidget* parent = nullptr);

    void SetSettings(const system_configure& settings);
    // Changes the mail fields alone.
    void StoreInto(system_configure& settings) const;
    // For each contact stored, its place in the list that was set, or -1 for one added.
    std::vector<int> ContactOrigins() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Gives up a test that is running.
    void hideEvent(QHideEvent* event) override;

private:
    QLayout* BuildButtons();
    void StartTest();
    void ShowTestResult(const MailTestResult& result);
    void SetTesting(bool testing);

    TImage* const background_;
    MailServerPanel* const server_;
    RecipientPanel* const recipients_;
    NotifyOptions* const options_;
    QList<QWidget*> buttons_;
    BackgroundWork test_;
};

}  // namespace kelvo
