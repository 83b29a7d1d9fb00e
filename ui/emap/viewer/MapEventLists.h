#pragma once

#include <QListWidget>

#include "core/site/SettingsService.h"
#include "ui/emap/viewer/MapEvents.h"

namespace kelvo {

// The finished events, motion and alarms side by side, oldest at the top. Each line carries its event.
class MapEventLists : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxEvents = 5000;

    explicit MapEventLists(const SettingsService& settings, QWidget* parent = nullptr);

    void Add(const EventInfo& event);
    // Drops those reported at or before `limit`, and the oldest beyond kMaxEvents.
    void Trim(SteadyTime limit);
    void SelectNewest(MapEventKind kind);
    void Clear();

signals:
    void Chosen(const kelvo::EventInfo& event);

private:
    QListWidget* MakeList(const char* objectName);
    QString LineOf(const EventInfo& event) const;
    void Select(QListWidget& list, int row);

    const SettingsService& settings_;
    const std::array<QListWidget*, 2> lists_;  // by MapEventKind
};

}  // namespace kelvo
