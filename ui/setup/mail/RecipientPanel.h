#pragma once

#include <QWidget>

#include "core/config/SystemSettings.h"

class QCheckBox;
class QComboBox;
class QLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace kelvo {

// The mail list beside the fields of its selected entry. With no selection the fields are free text
// for the next Add.
class RecipientPanel : public QWidget {
    Q_OBJECT

public:
    explicit RecipientPanel(QWidget* parent = nullptr);

    // Selects nobody.
    void SetRecipients(std::vector<contact_property> recipients);
    // As edited. Event mail reaches a mailbox that several entries name once all the same.
    std::vector<contact_property> Recipients() const { return recipients_; }
    // Settles an edit of the selected entry's To as leaving the field does. Returns what it kept out of
    // the entry and has not told yet, to be told.
    QString FinishEdit();
    // What the fields show, as an enabled recipient.
    contact_property Fields() const;

private:
    QLayout* BuildList();
    QLayout* BuildFields();
    std::optional<int> SelectedRow() const;
    void RefreshMailList(int selected);
    void ShowSelected();
    void StoreFields();
    void SettleSelected();
    void TellSettled();
    void Add();
    void Delete();

    QListWidget* const list_;
    QLineEdit* const from_;
    QLineEdit* const to_;
    QLineEdit* const subject_;
    QPlainTextEdit* const content_;
    QCheckBox* const attachImage_;
    QComboBox* const interval_;
    std::vector<contact_property> recipients_;
    // The selected entry as it was when it was selected, before the fields changed it.
    contact_property shown_;
    bool filling_ = false;
    QString untold_;  // what an edit had kept out
};

}  // namespace kelvo
