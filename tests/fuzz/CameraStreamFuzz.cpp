// A camera's H.264 as an RTSP connection hands it out unparsed. The first byte sets the largest
// piece; the rest is the stream, cut at its start codes and then into pieces of that size.
#include "core/optolink/stream/PictureAssembler.h"
#include "tests/fuzz/FuzzInput.h"

using namespace kelvo;
using namespace kelvo::optolink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t largest = data[0] + 1;
    const Bytes stream(data + 1, size - 1);

    PictureAssembler assembler;
    std::vector<uint8_t> pictures;
    const auto keep = [&](const std::optional<PictureAssembler::Picture>& picture) {
        if (picture)
            pictures.insert(pictures.end(), picture->data.begin(), picture->data.end());
    };
    for (size_t at = 0; at < stream.size();) {
        size_t next = at + 1;
        while (next + 3 <= stream.size() &&
               !(stream[next] == 0 && stream[next + 1] == 0 && stream[next + 2] == 1))
            ++next;
        next = next + 3 <= stream.size() ? next : stream.size();
        for (size_t piece = at; piece < next; piece += largest)
            keep(assembler.Push({.data = stream.subspan(piece, std::min(largest, next - piece))}));
        at = next;
    }
    keep(assembler.Flush());
    fuzz::Expect(pictures == std::vector<uint8_t>(stream.begin(), stream.end()),
                 "every byte comes out once, in order");
    return 0;
}
