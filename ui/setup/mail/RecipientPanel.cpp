#include "ui/setup/mail/RecipientPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <numeric>

#include "core/mail/MailHeaders.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kIntervals[] = {1, 5, 15, 30, 60, 90, 120, 180, 300};
constexpr int kDefaultInterval = 30;

QString ListLine(int row, const contact_property& recipient) {
    return QString::number(row + 1) + " - " + recipient.To.section('@', 0, 0);
}

}  // namespace

RecipientPanel::RecipientPanel(QWidget* parent)
    : QWidget(parent),
      list_(Named<QListWidget>("CheckSendMailList")),
      from_(Named<QLineEdit>("LabeledEditFrom", kProductTitle)),
      to_(Named<QLineEdit>("LabeledEditTo")),
      subject_(Named<QLineEdit>("LabeledEditSubject", "Event")),
      content_(Named<QPlainTextEdit>("MemoContent")),
      attachImage_(Named<QCheckBox>("CheckAttachImage", "Attach Image")),
      interval_(Named<QComboBox>("ComboSendInterval")),
      mailedElsewhere_(Named<TStaticText>("StaticMailedElsewhere")) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->setSpacing(16);
    row->addLayout(BuildList(), 1);
    row->addLayout(BuildFields(), 2);
    // As they stand: the list's buttons before the fields beside it, the interval before the box to its
    // right.
    setTabOrder(list_, findChild<QWidget*>("AddSendList"));
    setTabOrder(findChild<QWidget*>("AddSendList"), findChild<QWidget*>("DelSendList"));
    setTabOrder(content_, interval_);

    for (QLineEdit* edit : {from_, to_, subject_}) {
        edit->setMaxLength(contact_property::kMaxLineLength);
        connect(edit, &QLineEdit::textChanged, this, &RecipientPanel::StoreFields);
    }
    connect(content_, &QPlainTextEdit::textChanged, this, &RecipientPanel::StoreFields);
    connect(attachImage_, &QCheckBox::toggled, this, &RecipientPanel::StoreFields);
    connect(interval_, &QComboBox::currentIndexChanged, this, &RecipientPanel::StoreFields);
    connect(list_, &QListWidget::itemSelectionChanged, this, &RecipientPanel::ShowSelected);
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        recipients_[list_->row(item)].ListEnable = item->checkState() == Qt::Checked;
        ShowWhoMails();
    });
}

QLayout* RecipientPanel::BuildList() {
    auto* add = Named<TFlatBitBtn>("AddSendList", "Add");
    auto* remove = Named<TFlatBitBtn>("DelSendList", "Delete");
    SetHint(add, Text::Add);
    SetHint(remove, Text::Delete);
    connect(add, &QPushButton::clicked, this, &RecipientPanel::Add);
    connect(remove, &QPushButton::clicked, this, &RecipientPanel::Delete);

    list_->setSpacing(2);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(new TLabel("Mail List"));
    column->addWidget(list_, 1);
    column->addWidget(new ButtonBay({add, remove}), 0, Qt::AlignLeft);
    return column;
}

QLayout* RecipientPanel::BuildFields() {
    for (const int seconds : kIntervals)
        interval_->addItem(QString::number(seconds), seconds);
    interval_->setCurrentIndex(interval_->findData(kDefaultInterval));
    attachImage_->setChecked(true);
    content_->setTabChangesFocus(true);

    auto* rules = new QHBoxLayout;
    rules->addWidget(interval_);
    rules->addWidget(new TLabel("sec"), 1);
    rules->addWidget(attachImage_);

    auto* form = new QFormLayout;
    form->setSpacing(8);
    form->addRow(new TLabel("From"), from_);
    form->addRow(new TLabel("To"), to_);
    form->addRow(new TLabel("Subject"), subject_);
    form->addRow(new TLabel("Content"), content_);
    form->addRow(new TLabel("Send Interval"), rules);
    mailedElsewhere_->setWordWrap(true);
    form->addRow(mailedElsewhere_);
    return form;
}

void RecipientPanel::SetRecipients(std::vector<contact_property> recipients) {
    recipients_ = std::move(recipients);
    origins_.resize(recipients_.size());
    std::iota(origins_.begin(), origins_.end(), 0);
    RefreshMailList(-1);
}

contact_property RecipientPanel::Fields() const {
    return {
        .From = from_->text(),
        .To = to_->text(),
        .Subject = subject_->text(),
        .Content = content_->toPlainText(),
        .AttachImg = attachImage_->isChecked(),
        .SendInterval = interval_->currentIndex() >= 0 ? interval_->currentData().toInt() : kDefaultInterval,
        .ListEnable = true};
}

std::optional<int> RecipientPanel::SelectedRow() const {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? std::nullopt : std::optional(list_->row(selected.front()));
}

void RecipientPanel::RefreshMailList(int selected) {
    {
        const QSignalBlocker quiet(list_);
        list_->clear();
        for (const contact_property& recipient : recipients_) {
            auto* item = new QListWidgetItem(ListLine(list_->count(), recipient), list_);
            item->setCheckState(recipient.ListEnable ? Qt::Checked : Qt::Unchecked);
        }
    }
    list_->setCurrentRow(selected);
    ShowWhoMails();
}

void RecipientPanel::ShowSelected() {
    const std::optional<int> row = SelectedRow();
    if (!row) {
        // A click beside the rows, or a Ctrl+click on the selected one, keeps the entry selected: the fields
        // go on editing the entry that they show.
        if (QListWidgetItem* current = list_->currentItem()) {
            const QSignalBlocker quiet(list_);
            current->setSelected(true);
        }
        return;
    }
    const QScopedValueRollback filling(filling_, true);
    const contact_property& recipient = recipients_[*row];
    from_->setText(recipient.From);
    to_->setText(recipient.To);
    subject_->setText(recipient.Subject);
    content_->setPlainText(recipient.Content);
    attachImage_->setChecked(recipient.AttachImg);
    interval_->setCurrentIndex(interval_->findData(recipient.SendInterval));
    ShowWhoMails();
}

void RecipientPanel::StoreFields() {
    const std::optional<int> row = SelectedRow();
    if (filling_ || !row)
        return;
    contact_property& recipient = recipients_[*row];
    contact_property edited = Fields();
    edited.ListEnable = recipient.ListEnable;
    if (interval_->currentIndex() < 0)
        edited.SendInterval = recipient.SendInterval;
    recipient = edited;
    list_->item(*row)->setText(ListLine(*row, recipient));
    ShowWhoMails();
}

// For the selected entry, the mailboxes that another entry mails instead, by the rule that makes the mail.
void RecipientPanel::ShowWhoMails() {
    QStringList told;
    // An entry that is switched off mails nobody.
    if (const std::optional<int> row = SelectedRow(); row && recipients_[*row].ListEnable) {
        const std::vector<QStringList> mailed = Addressees(recipients_);
        for (const QString& entry : AddressEntries(recipients_[*row].To)) {
            const auto holder = std::ranges::find_if(mailed, [&](const QStringList& entries) {
                return std::ranges::count(entries, MailboxOf(entry), &MailboxOf) > 0;
            });
            if (holder != mailed.end() && holder - mailed.begin() != *row)
                told << UiText(Text::MailboxMailedElsewhere, int(holder - mailed.begin()) + 1, entry);
        }
    }
    told.removeDuplicates();
    mailedElsewhere_->setText(told.join('\n'));
}

void RecipientPanel::Add() {
    if (!to_->text().contains('@'))
        ShowMessage(this, Text::Warning, UiText(Text::InvalidToAddress));
    // Every entry stays as the list shows it: what was typed into the selected one is its own.
    contact_property added = Fields();
    added.To.replace(';', ',');
    recipients_.push_back(added);
    origins_.push_back(-1);
    RefreshMailList(int(recipients_.size()) - 1);
}

void RecipientPanel::Delete() {
    if (const std::optional<int> row = SelectedRow()) {
        recipients_.erase(recipients_.begin() + *row);
        origins_.erase(origins_.begin() + *row);
        RefreshMailList(std::max(*row - 1, 0));
    }
}

}  // namespace kelvo
