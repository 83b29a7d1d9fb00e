#include "core/playback/search/Findings.h"

#include "core/foundation/Texts.h"

namespace kelvo {
namespace {

constexpr auto kPointLength = 10s;
constexpr auto kLongestLull = 2s;

bool Follows(FileTime time, std::optional<FileTime> earlier) {
    return earlier && time >= *earlier && time - *earlier <= kLongestLull;
}

}  // namespace

Finding Finding::Point(FileTime time) {
    return {Kind::Point, time, time, time + kPointLength};
}

// A language file cannot keep the blank that ends the English word.
QString Finding::Line(int index) const {
    const QString numberAndTime =
        ' ' + QString::number(index + 1) + firstHit.ToDateTime().toString("  yyyy/MM/dd HH:mm:ss");
    if (kind == Kind::Point)
        return UiText(Text::Point).trimmed() + numberAndTime + firstHit.TimeOfDay().toString(".zzz");
    return UiText(Text::Section).trimmed() + numberAndTime + stop.TimeOfDay().toString(" - HH:mm:ss");
}

void SectionCollector::CountFrom(FileTime time) {
    position_ = time;
    isLeadingIn_ = true;
    lastPicture_ = lastHit_ = std::nullopt;
}

void SectionCollector::Add(FileTime time, bool isKey, bool hasMotion) {
    // Motion in a key frame is shown from the key frame before, unless a hole lies between them.
    if (isKey && !Follows(time, lastPicture_))
        lastKey_ = time;
    isLeadingIn_ &= time < position_;
    if (!isLeadingIn_) {
        ++checked_;
        position_ = time + Ticks(1);
        if (hasMotion)
            AddHit(time);
    }
    if (isKey)
        lastKey_ = time;
    lastPicture_ = time;
}

void SectionCollector::AddHit(FileTime time) {
    ++found_;
    if (Follows(time, std::exchange(lastHit_, time)))
        sections_.back().stop = time;
    else
        sections_.push_back({Finding::Kind::Section, lastKey_.value_or(time), time, time});
}

}  // namespace kelvo
