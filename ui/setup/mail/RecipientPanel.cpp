#include "ui/setup/mail/RecipientPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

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

// What an entry of the list keeps of the addresses typed into its To. Event mail reaches a mailbox once,
// from the entry that Addressees picks, and a switched-off entry mails nobody: so an address stays where
// the entry, were it on, would mail it, or where no other entry does, and is kept out, with a word, where
// another entry mails it. Addresses that the entry had before, `own`, stay as they are; an address that the
// entry repeats goes without a word, as its mailbox is mailed all the same.
struct Settlement {
    QStringList kept;
    bool changed = false;
    QStringList notices;
    std::optional<int> holder;  // the first entry that mails what was kept out
};

Settlement Settle(std::vector<contact_property> recipients, int row, const QString& own) {
    recipients[row].ListEnable = true;
    const std::vector<QStringList> mailed = Addressees(recipients);
    const auto mails = [](const QStringList& entries, const QString& mailbox) {
        return std::ranges::count(entries, mailbox, &MailboxOf) > 0;
    };
    const QStringList ownEntries = AddressEntries(own);
    Settlement settled;
    for (const QString& entry : AddressEntries(recipients[row].To)) {
        const QString mailbox = MailboxOf(entry);
        if (mails(settled.kept, mailbox)) {
            settled.changed = true;
            continue;
        }
        const auto holder =
            std::ranges::find_if(mailed, [&](const QStringList& some) { return mails(some, mailbox); });
        const int holderRow = int(holder - mailed.begin());
        if (holder == mailed.end() || holderRow == row || mails(ownEntries, mailbox)) {
            settled.kept.append(entry);
            continue;
        }
        settled.changed = true;
        settled.notices << UiText(Text::MailboxMailedElsewhere, holderRow + 1, entry);
        settled.holder = settled.holder.value_or(holderRow);
    }
    return settled;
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
      interval_(Named<QComboBox>("ComboSendInterval")) {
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
    connect(to_, &QLineEdit::editingFinished, this, &RecipientPanel::SettleSelected);
    connect(content_, &QPlainTextEdit::textChanged, this, &RecipientPanel::StoreFields);
    connect(attachImage_, &QCheckBox::toggled, this, &RecipientPanel::StoreFields);
    connect(interval_, &QComboBox::currentIndexChanged, this, &RecipientPanel::StoreFields);
    connect(list_, &QListWidget::itemSelectionChanged, this, &RecipientPanel::ShowSelected);
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        recipients_[list_->row(item)].ListEnable = item->checkState() == Qt::Checked;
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
    return form;
}

void RecipientPanel::SetRecipients(std::vector<contact_property> recipients) {
    recipients_ = std::move(recipients);
    untold_.clear();  // of an edit that was cancelled
    RefreshMailList(-1);
}

QString RecipientPanel::FinishEdit() {
    SettleSelected();
    return std::exchange(untold_, {});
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
}

void RecipientPanel::ShowSelected() {
    const std::optional<int> row = SelectedRow();
    if (!row)
        return;
    const QScopedValueRollback filling(filling_, true);
    const contact_property& recipient = recipients_[*row];
    shown_ = recipient;
    from_->setText(recipient.From);
    to_->setText(recipient.To);
    subject_->setText(recipient.Subject);
    content_->setPlainText(recipient.Content);
    attachImage_->setChecked(recipient.AttachImg);
    interval_->setCurrentIndex(interval_->findData(recipient.SendInterval));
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
}

// Where nothing that was typed is left, the edit is taken back and the entry that mails it is shown.
void RecipientPanel::SettleSelected() {
    const std::optional<int> row = SelectedRow();
    if (filling_ || !row || recipients_[*row].To == shown_.To)
        return;
    const Settlement settled = Settle(recipients_, *row, shown_.To);
    if (!settled.notices.isEmpty()) {
        untold_ = settled.notices.join('\n');
        QMetaObject::invokeMethod(this, &RecipientPanel::TellSettled, Qt::QueuedConnection);
    }
    if (!settled.changed)
        return;
    recipients_[*row].To = settled.kept.isEmpty() ? shown_.To : settled.kept.join(", ");
    {
        const QScopedValueRollback filling(filling_, true);
        to_->setText(recipients_[*row].To);
    }
    list_->item(*row)->setText(ListLine(*row, recipients_[*row]));
    if (settled.kept.isEmpty() && settled.holder)
        list_->setCurrentRow(*settled.holder);
}

// After the focus has moved, so that the box does not come between a click and what it clicked.
void RecipientPanel::TellSettled() {
    if (isVisible() && !untold_.isEmpty())
        ShowMessage(this, Text::Info, std::exchange(untold_, {}));
}

void RecipientPanel::Add() {
    if (!to_->text().contains('@'))
        ShowMessage(this, Text::Warning, UiText(Text::InvalidToAddress));
    contact_property added = Fields();
    added.To.replace(';', ',');

    // What was typed into the selected entry and then added belongs to the new entry: the selected one
    // keeps what it had when it was selected, so that adding never loses it.
    std::vector<contact_property> kept = recipients_;
    const std::optional<int> selected = SelectedRow();
    if (selected) {
        kept[*selected] = shown_;
        kept[*selected].ListEnable = recipients_[*selected].ListEnable;
    }

    // What the list mails already is not added again, and where nothing is left to add, the entry that
    // mails it is shown.
    kept.push_back(added);
    const int row = int(kept.size()) - 1;
    const Settlement settled = Settle(kept, row, {});
    kept.pop_back();
    if (!AddressEntries(added.To).isEmpty() && settled.kept.isEmpty()) {
        // Only where the selected entry mails these addresses itself is what was typed an edit of it.
        if (settled.holder != selected) {
            recipients_ = std::move(kept);
            RefreshMailList(settled.holder.value_or(list_->currentRow()));
            ShowMessage(this, Text::Info, settled.notices.join('\n'));
        }
        return;
    }
    if (settled.changed)
        added.To = settled.kept.join(',');
    recipients_ = std::move(kept);
    recipients_.push_back(added);
    RefreshMailList(row);
    if (!settled.notices.isEmpty())
        ShowMessage(this, Text::Info, settled.notices.join('\n'));
}

void RecipientPanel::Delete() {
    if (const std::optional<int> row = SelectedRow()) {
        recipients_.erase(recipients_.begin() + *row);
        RefreshMailList(std::max(*row - 1, 0));
    }
}

}  // namespace kelvo
