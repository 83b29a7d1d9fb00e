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

// The entries whose mailboxes no entry of `recipients` but `own` lists, each once. `holder` becomes the
// first other entry that lists one of the rest.
QStringList Unlisted(const QStringList& entries, const std::vector<contact_property>& recipients,
                     std::optional<int> own, std::optional<int>& holder) {
    QStringList fresh;
    for (const QString& entry : entries) {
        const QString mailbox = MailboxOf(entry);
        std::optional<int> listed;
        for (int row = 0; row < int(recipients.size()) && !listed; ++row) {
            if (own != row && std::ranges::count(AddressEntries(recipients[row].To), mailbox, &MailboxOf) > 0)
                listed = row;
        }
        if (listed)
            holder = holder.value_or(*listed);
        else if (std::ranges::count(fresh, mailbox, &MailboxOf) == 0)
            fresh.append(entry);
    }
    return fresh;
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
    RefreshMailList(-1);
}

std::vector<contact_property> RecipientPanel::Recipients() const {
    std::vector<contact_property> recipients = recipients_;
    if (const std::optional<int> row = SelectedRow())
        Settle(recipients, *row);
    return recipients;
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

// A mailbox that is listed twice is mailed by one entry only, whatever the other says: an entry edited
// into naming one that another entry has drops it, and where it named only such, the edit is taken back.
std::optional<int> RecipientPanel::Settle(std::vector<contact_property>& recipients, int row) const {
    QString& to = recipients[row].To;
    if (to == shown_.To)
        return std::nullopt;
    const QStringList entries = AddressEntries(to);
    std::optional<int> holder;
    const QStringList fresh = Unlisted(entries, recipients, row, holder);
    if (fresh.size() < entries.size())
        to = fresh.isEmpty() ? shown_.To : fresh.join(", ");
    return fresh.isEmpty() ? holder : std::nullopt;
}

void RecipientPanel::SettleSelected() {
    const std::optional<int> row = SelectedRow();
    if (filling_ || !row)
        return;
    const std::optional<int> holder = Settle(recipients_, *row);
    if (to_->text() == recipients_[*row].To)
        return;
    {
        const QScopedValueRollback filling(filling_, true);
        to_->setText(recipients_[*row].To);
    }
    list_->item(*row)->setText(ListLine(*row, recipients_[*row]));
    if (holder)
        list_->setCurrentRow(*holder);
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

    // A mailbox that is listed twice gets every event mail twice: what is listed already is not added
    // again, and where nothing is left to add, the entry that has it is shown.
    const QStringList entries = AddressEntries(added.To);
    std::optional<int> holder;
    const QStringList fresh = Unlisted(entries, kept, std::nullopt, holder);
    if (!entries.isEmpty() && fresh.isEmpty()) {
        // Only where the selected entry had these addresses itself is what was typed an edit of it.
        if (holder && holder != selected) {
            recipients_ = std::move(kept);
            RefreshMailList(*holder);
        } else {
            list_->setCurrentRow(holder.value_or(list_->currentRow()));
        }
        return;
    }
    if (fresh.size() < entries.size())
        added.To = fresh.join(',');
    recipients_ = std::move(kept);
    recipients_.push_back(added);
    RefreshMailList(int(recipients_.size()) - 1);
}

void RecipientPanel::Delete() {
    if (const std::optional<int> row = SelectedRow()) {
        recipients_.erase(recipients_.begin() + *row);
        RefreshMailList(std::max(*row - 1, 0));
    }
}

}  // namespace kelvo
