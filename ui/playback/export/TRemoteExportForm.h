#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "core/config/UserGroup.h"
#include "core/foundation/BackgroundWork.h"
#include "core/playback/export/ViewerPackage.h"
#include "core/site/Site.h"
#include "ui/playback/export/ChannelTabs.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/FlatButtons.h"

namespace kelvo {

// Hands out a copy of the light viewer that knows the way to this recorder. Make one for each showing.
// It offers first the first user who may log in from a viewer, and exports for no other, nor while the
// recorder serves no viewer. For a port other than the one it serves viewers on it asks first.
class TRemoteExportForm : public QDialog {
    Q_OBJECT

public:
    // `users` with their passwords. The viewer's file lies in `programFolder` or beside the program.
    // `servedPort` gives the port on which the recorder takes viewers' logins now, none while it takes none.
    TRemoteExportForm(Site& site, const UserTable& users, const QString& programFolder,
                      std::function<std::optional<int>()> servedPort, QWidget* parent = nullptr);

    void SetServer(const QString& address, const QString& port);

private:
    void LayOut();
    bool IsAttached(int channel) const;
    void CheckFirstChannels(int count);
    void LimitChannels();
    void ToggleAllChecked();
    void ChooseTarget();
    ViewerPackageBlock Block() const;
    void Export();

    const SettingsService& settings_;
    const UserTable users_;
    const QString package_;
    const std::function<std::optional<int>()> servedPort_;
    bool nextToggleSets_ = false;

    QLineEdit* const address_ = Named<QLineEdit>("EditIP");
    QLineEdit* const port_ = Named<QLineEdit>("EditPort");
    QComboBox* const account_ = Named<QComboBox>("ComboAccount");
    QLineEdit* const target_ = Named<QLineEdit>("EditTarget");
    ChannelTabs* const channels_ = Named<ChannelTabs>("PageVisibleCh");
    TFlatBitBtn* const browse_ = Named<TFlatBitBtn>("BtnOpenFile", "...");
    TFlatBitBtn* const toggle_ = Named<TFlatBitBtn>("BitBtnAllChecked", "Apply to All");
    TFlatBitBtn* const export_ = Named<TFlatBitBtn>("BtnExport", "Export");
    TFlatBitBtn* const close_ = Named<TFlatBitBtn>("BtnCancel", "Close");
    BackgroundWork work_;
};

}  // namespace kelvo
