#pragma once

#include "core/remote/commands/CClientControl.h"
#include "core/site/MapStore.h"

namespace kelvo {

// A client's copy of a recorder's maps. Only pictures that differ travel, one at a time. Without an answer
// from the recorder the copy is shown as it is, to a designer with a warning. A received file that could
// not be stored fails the fetch or upload that asked for it, with the reason.
// The login's map folder must be the one of `programFolder`.
class RemoteMaps : public MapStore {
    Q_OBJECT

public:
    RemoteMaps(VORN_NET::CClientControl& control, const QString& programFolder);

signals:
    // For a busy box: from the showing of a map window until its copy is up to date.
    void Receiving(bool busy);

private:
    void Fetch(Done done) override;
    void Publish(Done done) override;
    void TakeLock(std::function<void(bool)> done) override;
    void ReturnLock() override;

    void AskFile(const VORN_NET::Request& request, std::function<void(bool answered)> done);
    void ReceiveTree(std::function<void(bool answered)> done);
    void ReceivePictures(QStringList names, std::function<void()> done);
    void RenewLock();
    // The first reason since the last call, or `otherwise`.
    Status TakeFileFailure(const Status& otherwise);

    VORN_NET::CClientControl& control_;
    QByteArray recordersTree_;  // as last received
    std::optional<QString> fileFailure_;
};

}  // namespace kelvo
