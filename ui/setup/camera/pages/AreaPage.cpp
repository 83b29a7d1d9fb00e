#include "ui/setup/camera/pages/AreaPage.h"

#include <QListWidget>
#include <QSlider>

#include "ui/setup/camera/FieldControls.h"
#include "ui/setup/camera/pages/AreaCanvas.h"
#include "ui/widgets/Controls.h"

namespace kelvo {
namespace {

constexpr int kAreaCount = std::tuple_size_v<AreaCanvas::Areas>;
constexpr int kRowHeight = 30;

// What tells motion areas from masks.
struct AreaKind {
    const char* title;
    const char* itemCaption;
    const char* canvasName;
    const char* listName;
    const char* enableAllName;
    const char* disableAllName;
    int (*usableCount)(const CameraEditSession&);
    SwitchedArea (*get)(const ChannelSettings&, int area);
    void (*set)(ChannelSettings&, int area, const SwitchedArea&);
};

constexpr AreaKind kMotionAreas{
    "Detection Area Setting",
    "    Motion Area %1",
    "MotionImage",
    "CheckListBox",
    "BitBtnEnable",
    "BitBtnDisable",
    [](const CameraEditSession& session) { return session.Capabilities().motionAreaCount; },
    [](const ChannelSettings& values, int area) {
        return SwitchedArea{values.motionAreas[area].enabled, values.motionAreas[area].rect};
    },
    [](ChannelSettings& values, int area, const SwitchedArea& value) {
        values.motionAreas[area].enabled = value.Enabled;
        values.motionAreas[area].rect = value.Rect;
    },
};

constexpr AreaKind kMasks{
    "Mask Setting",
    "Mask Area %1",
    "ImageMask",
    "CheckListBoxMask",
    "BtnEnableAllMask",
    "BtnDisableAllMask",
    [](const CameraEditSession&) { return kAreaCount; },
    [](const ChannelSettings& values, int area) { return values.camera.MaskRect[area]; },
    [](ChannelSettings& values, int area, const SwitchedArea& value) {
        values.camera.MaskRect[area] = value;
    },
};

// The canvas beside the list that switches the areas on and chooses the one to draw.
class AreaEditor : public QWidget {
public:
    AreaEditor(CameraEditSession& session, const CameraTools& tools, const AreaKind& kind)
        : session_(session), kind_(kind), canvas_(Named<AreaCanvas>(kind.canvasName, session, tools)) {
        FillList();
        auto* columns = new QHBoxLayout(this);
        columns->setContentsMargins({});
        columns->addWidget(GroupOf("Preview", {canvas_}));
        columns->addWidget(GroupOf(kind.title, {list_, AllButton(kind.enableAllName, "Enable All", true),
                                                AllButton(kind.disableAllName, "Disable All", false)}),
                           1);

        connect(canvas_, &AreaCanvas::Dragged, this, &AreaEditor::Reshape);
        connect(list_, &QListWidget::itemChanged, this, &AreaEditor::TakeCheck);
        connect(list_, &QListWidget::currentRowChanged, this, &AreaEditor::ShowAreas);
        connect(&session, &CameraEditSession::Changed, this, &AreaEditor::ShowAreas);
    }

private:
    void FillList() {
        list_->setObjectName(kind_.listName);
        for (int area = 0; area < kAreaCount; ++area) {
            auto* item = new QListWidgetItem(QString(kind_.itemCaption).arg(area + 1), list_);
            item->setData(Qt::DecorationRole, AreaCanvas::ColourOf(area));
            item->setSizeHint({0, kRowHeight});
        }
        list_->setFixedHeight(kAreaCount * kRowHeight + 2 * list_->frameWidth() + 2);
        list_->setCurrentRow(0);
    }

    // Usable while the camera has an area to switch.
    QWidget* AllButton(const char* name, const QString& caption, bool on) {
        QWidget* button = WithCaption(ActionButton(name, caption, [this, on] {
            for (int area = 0; area < UsableCount(); ++area)
                Set(area, {on, Area(area).Rect});
        }));
        EnableWhile(session_, {button}, [this](const auto&) { return UsableCount() > 0; });
        return button;
    }

    int UsableCount() const { return std::min(kind_.usableCount(session_), kAreaCount); }

    // One that the camera lacks is off.
    SwitchedArea Area(int area) const {
        return area >= 0 && area < UsableCount() ? kind_.get(session_.Values(), area) : SwitchedArea();
    }

    void Set(int area, const SwitchedArea& value) {
        session_.Edit([&](ChannelSettings& values) { kind_.set(values, area, value); });
    }

    void Reshape(const AreaRect& rect) {
        if (const int area = list_->currentRow(); Area(area).Enabled)
            Set(area, {true, rect});
    }

    void TakeCheck(QListWidgetItem* item) {
        const int area = list_->row(item);
        if (const bool on = item->checkState() == Qt::Checked; on != Area(area).Enabled) {
            Set(area, {on, Area(area).Rect});
            list_->setCurrentRow(area);
        }
    }

    void ShowAreas() {
        constexpr Qt::ItemFlags kUsable = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        const QSignalBlocker quiet(list_);
        AreaCanvas::Areas areas;
        for (int area = 0; area < kAreaCount; ++area) {
            areas[area] = Area(area);
            list_->item(area)->setFlags(area < UsableCount() ? kUsable : Qt::NoItemFlags);
            list_->item(area)->setCheckState(areas[area].Enabled ? Qt::Checked : Qt::Unchecked);
        }
        list_->setCurrentRow(std::max(list_->currentRow(), 0));
        canvas_->ShowAreas(areas, list_->currentRow());
    }

    CameraEditSession& session_;
    const AreaKind& kind_;
    AreaCanvas* const canvas_;
    QListWidget* const list_ = new QListWidget;
};

QWidget* SensitivityBar(CameraEditSession& session, int area) {
    auto* bar = new QSlider(Qt::Horizontal);
    bar->setObjectName(QString("Sensitivity%1").arg(area + 1));
    bar->setPageStep(1);
    QObject::connect(bar, &QSlider::actionTriggered, &session, [=, &session] {
        session.Edit(
            [=](ChannelSettings& values) { values.motionAreas[area].sensitivity = bar->sliderPosition(); });
    });
    Follow(session, bar, [=, &session](const auto&) {
        const SensitivityInfo offer = session.Capabilities().sensitivity;
        bar->setRange(offer.minimum, offer.maximum);
        bar->setValue(session.Values().motionAreas[area].sensitivity);
        bar->setToolTip(QString::number(bar->value()));
    });

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(24, 0, 0, 0);
    layout->addWidget(new TLabel("Low"));
    layout->addWidget(bar, 1);
    layout->addWidget(new TLabel("High"));
    EnableWhile(session, {row},
                [=, &session](const auto&) { return area < session.Capabilities().sensitivity.areaCount; });
    return row;
}

QWidget* PageOf(const QWidgetList& groups) {
    auto* page = new QWidget;
    page->setLayout(ColumnOf(groups));
    return page;
}

}  // namespace

QWidget* MotionPage(CameraEditSession& session, const CameraTools& tools) {
    FormRows bars;
    for (int area = 0; area < kAreaCount; ++area)
        bars.emplace_back(QString("Motion Area %1").arg(area + 1), SensitivityBar(session, area));
    return PageOf({new AreaEditor(session, tools, kMotionAreas), FormOf("Motion Sensitivity", bars)});
}

QWidget* MaskPage(CameraEditSession& session, const CameraTools& tools) {
    return PageOf({new AreaEditor(session, tools, kMasks)});
}

}  // namespace kelvo
