// A datagram on the discovery port: a camera's reply, or anything else that anyone sends there.
#include "apps/lensmate/logic/Discovery.h"
#include "tests/fuzz/FuzzInput.h"

using namespace kelvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray datagram(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<lensmate::camera_list> camera = lensmate::camera_list::FromReply(datagram)) {
        camera->Address();
        fuzz::Expect(camera->Name().size() <= qsizetype(camera->name.size()), "a name lies inside its field");
        camera->Mac();
    }
    return 0;
}
