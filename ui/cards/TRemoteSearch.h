#pragma once

#include <QComboBox>
#include <QDateTimeEdit>
#include <QTableWidget>
#include <map>

#include "core/foundation/BackgroundWork.h"
#include "core/video/camera/CCamera.h"
#include "ui/widgets/TDoing.h"

namespace kelvo {

// Browses the recordings that a device keeps on its own disks, and makes it play them in its live stream.
// Each showing asks the device afresh.
class TRemoteSearch : public QDialog {
    Q_OBJECT

public:
    using Cameras = std::function<CCamera&(int channel)>;

    explicit TRemoteSearch(Cameras cameras, QWidget* parent = nullptr);

    // -1 for none. A change closes the window, which would else show one device and steer another.
    void SetChannel(int channel);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    using Events = std::vector<Cgi_EventInfo>;

    QWidget* BuildInformation();
    QWidget* BuildTimeSearch();
    QWidget* BuildEventSearch();
    void ShowSpan(const RemoteDiskInfo& info);
    void ChooseDisk(int disk);
    void ShowEvents(const Events& events);
    void PlayFrom(FileTime time);

    const Cameras cameras_;
    int channel_ = -1;
    std::map<int, Events> eventsByDisk_;

    TStaticText* const startTime_ = Named<TStaticText>("StaticTextStartTime");
    TStaticText* const endTime_ = Named<TStaticText>("StaticTextEndTime");
    QDateEdit* const date_ = Named<QDateEdit>("DatePicker");
    QTimeEdit* const time_ = Named<QTimeEdit>("TimePicker");
    QComboBox* const disks_ = Named<QComboBox>("ComboBoxHDD");
    QTableWidget* const grid_ = Named<QTableWidget>("GridEventList", 0, 4);
    TDoing* const busyBox_ = new TDoing(this);
    BackgroundWork device_;
};

}  // namespace kelvo
