#include "ui/playback/list/VideoListPanel.h"

#include "core/foundation/Formats.h"

namespace kelvo {
namespace {

constexpr QSize kSize{606, 106};
constexpr int kBeginTop = 0;
constexpr int kOverviewTop = 17;
constexpr int kEndTop = 45;
constexpr int kDetailTop = 62;
constexpr int kHoverTop = 90;
constexpr int kTextHeight = 16;
constexpr int kTextSize = 11;
constexpr int kTextPadding = 8;
constexpr QRect kChannelLabelBounds{506, kOverviewTop, 30, 27};
constexpr QRect kChannelBoxBounds{538, kOverviewTop, 62, 27};
constexpr QColor kTextBack(0xFF, 0xE9, 0x70);
constexpr QColor kTextColour(0xB0, 0x10, 0x18);

}  // namespace

VideoListPanel::VideoListPanel(const PlaybackDesk& desk, const PeriodCalendar& periods, QWidget& videoArea,
                               QWidget* parent)
    : TPanel(parent),
      desk_(desk),
      periods_(periods),
      videoArea_(videoArea),
      beginText_(AddTimeText("TextVideoListBegTime")),
      endText_(AddTimeText("TextVideoListEndTime")),
      hoverText_(AddTimeText("TextVideoListTime")) {
    setObjectName("PanelVideoList");
    resize(kSize);
    hide();
    overview_->move(0, kOverviewTop);
    detail_->move(0, kDetailTop);
    auto* label = Named<TLabel>("LabelVideoListCh", "Ch", this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(kChannelLabelBounds);
    channels_->setGeometry(kChannelBoxBounds);
    for (int number = 1; number <= desk.site.ChannelCount(); ++number)
        channels_->addItem(QString::number(number));

    const auto choose = [this](const RecordPeriod& range) { DrawRangeBar(range, true); };
    connect(overview_, &RangeBar::RangeChosen, this, choose);
    connect(detail_, &RangeBar::RangeChosen, this, choose);
    connect(overview_, &OverviewBar::WindowDragged, this, &VideoListPanel::ShowRangeTimes);
    connect(detail_, &DetailBar::Hovered, this, &VideoListPanel::ShowHoverTime);
    connect(detail_, &DetailBar::ZoomRequested, this, &VideoListPanel::Zoom);
    connect(channels_, &QComboBox::activated, this, &VideoListPanel::ChooseChannel);
}

TStaticText* VideoListPanel::AddTimeText(const char* objectName) {
    auto* text = Named<TStaticText>(objectName, QString(), this);
    QPalette colours;
    colours.setColor(QPalette::Window, kTextBack);
    colours.setColor(QPalette::WindowText, kTextColour);
    QFont small = text->font();
    small.setPixelSize(kTextSize);
    text->setPalette(colours);
    text->setFont(small);
    text->setAutoFillBackground(true);
    text->setAlignment(Qt::AlignCenter);
    return text;
}

void VideoListPanel::Open(int channel, int split) {
    list_ = std::make_unique<VideoList>(desk_.site.Recordings(), desk_.pool);
    connect(list_.get(), &VideoList::RangeRequested, this,
            [this](const RecordPeriod& range) { DrawRangeBar(range, false); });
    connect(list_.get(), &VideoList::PlayRequested, this, &VideoListPanel::PlayRequested,
            Qt::QueuedConnection);
    panes_ = new VideoListPanes(*list_, desk_.PaneOptions(), &videoArea_);
    SetSplit(split);
    channels_->setCurrentIndex(channel);
    ChooseChannel();
    show();
}

void VideoListPanel::Close() {
    hide();
    detail_->SetScale(std::nullopt);
    delete panes_;
    list_.reset();
}

void VideoListPanel::SetSplit(int split) {
    list_->SetSplit(split);
    panes_->PlaceViewers();
}

void VideoListPanel::ChooseChannel() {
    list_->SetVideoListChannel(Channel(), desk_.site.Settings().Camera(Channel())->MaskRect);
    overview_->SetScale(std::nullopt);
    detail_->SetScale(std::nullopt);
    for (TStaticText* text : {beginText_, endText_, hoverText_})
        text->hide();
    if (const std::optional<RecordPeriod> extent = periods_.Extent(Channel())) {
        overview_->SetScale(RangeScale::Overview(*extent, overview_->width()), periods_.Periods(Channel()));
        DrawRangeBar(*extent, true);
    }
}

void VideoListPanel::DrawRangeBar(const RecordPeriod& range, bool newHistory) {
    const RangeScale scale = RangeScale::Detail(range, detail_->width());
    range_ = ListedRange(range, scale);
    detail_->SetScale(scale, periods_.Periods(Channel()));
    overview_->ShowRange(range);
    ShowRangeTimes(range);
    list_->FillVideoList(range_, newHistory);
}

void VideoListPanel::ShowRangeTimes(const RecordPeriod& range) {
    const ColumnWindow window = overview_->Marked();
    ShowTime(*beginText_, range.start);
    beginText_->move(std::max(window.left - beginText_->width(), 0), kBeginTop);
    ShowTime(*endText_, range.stop);
    endText_->move(std::min(window.left + window.width, overview_->width() - endText_->width()), kEndTop);
    hoverText_->hide();
}

void VideoListPanel::ShowHoverTime(std::optional<int> column) {
    if (!column)
        return hoverText_->hide();
    ShowTime(*hoverText_, detail_->Scale()->TimeAt(*column));
    hoverText_->move(std::min(*column, detail_->width() - hoverText_->width()), kHoverTop);
}

void VideoListPanel::ShowTime(TStaticText& text, FileTime time) {
    text.setText(FormatDateTimeBySetting(time, desk_.PaneOptions().dateFormat, TimeDetail::Seconds));
    text.resize(text.sizeHint().width() + kTextPadding, kTextHeight);
    text.show();
}

void VideoListPanel::Zoom(int column, int steps) {
    const auto zoomed = ZoomRangeAt(range_, *periods_.Extent(Channel()), detail_->Scale()->TimeAt(column),
                                    double(column) / detail_->width(), overview_->Scale()->step * -steps);
    if (zoomed)
        DrawRangeBar(*zoomed, true);
}

}  // namespace kelvo
