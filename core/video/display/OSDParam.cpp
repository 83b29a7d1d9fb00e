#include "core/video/display/OSDParam.h"

namespace kelvo {

QString OSDParam::CounterText(int in, int out) {
    return QString("I:%1 O:%2").arg(in).arg(out);
}

void OSDParam::Apply(const OSDParam& change) {
    const auto take = [&](auto part) {
        if (change.*part)
            this->*part = change.*part;
    };
    if (change.zones)
        zoneGrid = change.zoneGrid;  // the two go together
    take(&OSDParam::zones);
    take(&OSDParam::lines);
    take(&OSDParam::linePairs);
    take(&OSDParam::text);
    take(&OSDParam::marker);
    take(&OSDParam::counterText);
}

}  // namespace kelvo
