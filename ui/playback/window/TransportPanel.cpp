#include "ui/playback/window/TransportPanel.h"

#include "ui/widgets/Controls.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr QSize kSize{110, 180};
constexpr QRect kTimesBounds{14, 14, 28, 28};
constexpr QRect kSpeedBounds{42, 14, 54, 28};
constexpr int kSpeedTextSize = 16;

struct TransportButton {
    const char* objectName;
    const char* caption;
    Text hint;
    void (*action)(PlaySession&);
};

constexpr TransportButton kButtons[] = {
    {"BtnMinus", "－", Text::Backward, [](PlaySession& session) { session.ChangeSpeed(false); }},
    {"BtnPlus", "＋", Text::Forward, [](PlaySession& session) { session.ChangeSpeed(true); }},
    {"BtnBack", "| |", Text::Pause, [](PlaySession& session) { session.Pause(); }},
    {"BtnPlay", ">", Text::Play, [](PlaySession& session) { session.Play(); }},
    {"BtnPreFrame", "<-", Text::PreviousFrame, [](PlaySession& session) { session.Step(false); }},
    {"BtnPostFrame", "->", Text::NextFrame, [](PlaySession& session) { session.Step(true); }},
};

TLabel* AddReadOut(const char* objectName, const QString& text, QRect bounds, QWidget* parent) {
    auto* label = Named<TLabel>(objectName, text, parent);
    QFont font = label->font();
    font.setPixelSize(kSpeedTextSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(bounds);
    return label;
}

}  // namespace

TransportPanel::TransportPanel(PlaySession& session, QWidget* parent)
    : ControlGroup("Search", kSize, parent) {
    setObjectName("GroupBoxSearch");
    for (const TransportButton& row : kButtons) {
        auto* button = Named<TFlatBitBtn>(row.objectName, row.caption, this);
        SetHint(button, row.hint);
        connect(button, &QPushButton::clicked, &session, [&session, &row] { row.action(session); });
    }
    AddReadOut("PlaySpeed_X", "x", kTimesBounds, this);
    TLabel* speed = AddReadOut("PlaySpeed_Num", "1", kSpeedBounds, this);
    connect(&session, &PlaySession::Moved, speed,
            [&session, speed] { speed->setNum(session.DialledSpeed()); });
}

}  // namespace kelvo
