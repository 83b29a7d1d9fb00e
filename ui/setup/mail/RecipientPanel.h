#pragma once

#include <QWidget>

#include "core/config/SystemSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace kelvo {

// The mail list beside the fields of its selected entry, which they edit as its line shows; with no
// selection they are free text for the next Add, and Add changes no entry. An entry holds what was typed
// into it; which entry mails a mailbox that several name is the event mail's own rule, and the panel only
// shows it.
class RecipientPanel : public QWidget {
    Q_OBJECT

public:
    explicit RecipientPanel(QWidget* parent = nullptr);

    // Selects nobody.
    void SetRecipients(std::vector<contact_property> recipients);
    // As edited.
    std::vector<contact_property> Recipients() const { return recipients_; }
    // For each of them, its place in the list that was set, or -1 for one added since.
    std::vector<int> Origins() const { return origins_; }
    // What the fields show, as an enabled recipient.
    contact_property Fields() const;

private:
    QLayout* BuildList();
    QLayout* BuildFields();
    std::optional<int> SelectedRow() const;
    void RefreshMailList(int selected);
    void ShowSelected();
    void StoreFields();
    void ShowWhoMails();
    void Add();
    void Delete();

    QListWidget* const list_;
    QLineEdit* const from_;
    QLineEdit* const to_;
    QLineEdit* const subject_;
    QPlainTextEdit* const content_;
    QCheckBox* const attachImage_;
    QComboBox* const interval_;
    QLabel* const mailedElsewhere_;
    std::vector<contact_property> recipients_;
    std::vector<int> origins_;
    bool filling_ = false;
};

}  // namespace kelvo
