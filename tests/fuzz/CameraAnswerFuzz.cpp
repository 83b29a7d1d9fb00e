// What a network camera answers to its SOAP requests, and the notifications it sends.
#include "core/optolink/MotionAreaFile.h"
#include "core/optolink/onvif/Events.h"
#include "tests/fuzz/FuzzInput.h"

using namespace kelvo;
using namespace kelvo::optolink;
using namespace kelvo::optolink::onvif;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<Element> answer = Element::Parse(xml);
    if (!answer)
        return 0;
    const QByteArray written = answer->ToXml();
    const std::optional<Element> again = Element::Parse(written);
    fuzz::Expect(again.has_value(), "a written element reads back");
    fuzz::Expect(again->ToXml() == written, "an element reads back the same");

    const Element& body = (*answer)[soap("Body")];
    HasMotionTopic(body[tev("GetEventPropertiesResponse")][wstop("TopicSet")]);
    MotionAreaFile areas({});
    size_t frames = 0;
    const LinkContext context{.channel = 0,
                              .options = {},
                              .clock = SystemClock(),
                              .motionAreas = areas,
                              .libraryClosing = {},
                              .deliver = [&](FramePtr) { ++frames; }};
    Device device{.videoSource = "source", .otherSources = {"other"}, .inputs = {"in0", "in1"}};
    {
        EventStates states(context, device);
        for (const Element& notification : body[tev("PullMessagesResponse")].All(wsnt("NotificationMessage")))
            states.Take(notification);
    }
    for (const Element& each : body.children)
        each.Number();
    return 0;
}
