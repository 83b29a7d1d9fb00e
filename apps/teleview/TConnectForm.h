#pragma once

#include "apps/teleview/ServerList.h"
#include "ui/widgets/SetupPage.h"

class QLineEdit;

namespace kelvo {

class TextGrid;

namespace teleview {

// The set-up page of the recorders to log in to. Adds and deletes stay on the page until it is saved.
class TConnectForm : public SetupPage {
    Q_OBJECT

public:
    TConnectForm(const ServerList& file, QWidget* parent = nullptr);

    void Load(Done done) override;
    bool IsModified() const override { return file_.IsChanged(servers_); }
    void Save(Done done) override;
    void Revert() override { servers_ = file_.Load(); }

signals:
    void Saved();

private:
    void AddServer();
    void DeleteServer();
    void ShowList();

    const ServerList& file_;
    std::vector<ServerConnect> servers_;
    QLineEdit* const name_;
    QLineEdit* const ip_;
    QLineEdit* const port_;
    TextGrid* const grid_;
};

}  // namespace teleview
}  // namespace kelvo
