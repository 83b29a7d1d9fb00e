#pragma once

#include "core/video/camera/CCameraImpl.h"

namespace kelvo {

// A list that a camera offers: the names that windows show, and the value behind each position.
template <class Value>
class ChoiceList {
public:
    ChoiceList() = default;
    // A list without choices.
    explicit ChoiceList(const QString& placeholder) : names_{placeholder} {}

    void Add(const Value& value, const QString& name) {
        values_.push_back(value);
        names_.append(name);
    }

    const QStringList& Names() const { return names_; }
    std::optional<Value> At(int position) const {
        return size_t(position) < values_.size() ? std::optional(values_[position]) : std::nullopt;
    }
    // 0 for a value that is not offered.
    int PositionOf(const std::optional<Value>& value) const {
        const auto found = std::find(values_.begin(), values_.end(), value);
        return found != values_.end() ? int(found - values_.begin()) : 0;
    }

private:
    std::vector<Value> values_;
    QStringList names_;
};

// Translates between a camera's video settings and the list positions of the settings record.
struct VideoChoices {
    ChoiceList<QSize> sizes;
    ChoiceList<VideoCodec> formats;
    ChoiceList<optolink::Quality> qualities;
    QStringList frameRates;

    static VideoChoices Of(const optolink::VideoState& state);
    void Fill(sys_camera_set& settings, const optolink::VideoSettings& video) const;
    optolink::VideoSettings Chosen(const sys_camera_set& settings) const;
};

using ProtocolChoices = ChoiceList<uint32_t>;

// "-----" for no protocol, then those whose bits are set.
ProtocolChoices ProtocolChoicesOf(uint32_t bits);

}  // namespace kelvo
