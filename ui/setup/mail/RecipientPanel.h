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

// The mail list beside the fields of its selected entry. With no selection the fields are free text
// for the next Add. An entry holds what was typed into it; which entry mails a mailbox that several name
// is the event mail's own rule, and the panel only shows it.
class RecipientPanel : public QWidget {
    Q_OBJECT

public:
    explicit RecipientPanel(QWidget* parent = nullptr);

    // Selects nobody.
    void SetRecipients(std::vector<contact_property> recipients);
    // As edited.
    std::vector<contact_property> Recipients() const { return recipients_; }
    // What the fields show, as an enabled recipient.
    contact_property Fields() const;

private:
    QLayout* BuildList();
    QLayout* BuildFields();
    std::optional<int> SelectedRow() const;
    void RefreshMailList(int selected);
    void ShowSelected();
    void StoreFields();
    void NoteToEdit(const QString& text);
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
    // The selected entry as it stood when the To that was typed into it was cleared or overwritten whole,
    // since it was selected: what follows, until the field is left, is the next entry's, so Add gives the
    // selected one back this.
    std::optional<contact_property> settled_;
    bool filling_ = false;
    // How the To stood before its last edit.
    QString toBefore_;
    bool toWholeSelected_ = false;
    std::optional<QString> erasedFrom_;  // the To before a run of erasing edits
    bool toGivenUp_ = false;             // since the field was entered
};

}  // namespace kelvo
