// The map tree, as a peer publishes it or as it lies in the map folder.
#include "core/config/map/MapTreeFile.h"
#include "tests/fuzz/FuzzInput.h"

using namespace kelvo;

namespace {

constexpr int kChannels = 16;

void Walk(const MapTree& tree) {
    for (const MapId id : tree.Walk()) {
        fuzz::Expect(tree.Follow(tree.PathOf(id)) == id, "a node is found again by its path");
        tree.Level(id);
        tree.Caption(id);
        fuzz::Expect(tree.Has(tree.Opens(id)), "a node opens one that exists");
        for (const PlacedIcon& icon : tree[id].icons) {
            fuzz::Expect(!icon.IsCamera() || (icon.channel >= 0 && icon.channel < kChannels),
                         "a camera icon names a channel that exists");
            fuzz::Expect(!icon.IsLink() || tree.Has(icon.link), "a link icon names a node that exists");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<PictureCodes> codes = ParsePictureCodes(xml);
    std::optional<MapTree> tree = ParseMapTree(xml, kChannels);
    if (!tree)
        return 0;
    Walk(*tree);
    // What is written is what a peer receives next: it must come back whole.
    const QByteArray written = MapTreeToXml(*tree, codes.value_or(PictureCodes()));
    const std::optional<MapTree> again = ParseMapTree(written, kChannels);
    fuzz::Expect(again.has_value(), "a written tree reads back");
    Walk(*again);
    fuzz::Expect(MapTreeToXml(*again, codes.value_or(PictureCodes())) == written,
                 "a tree reads back the same");
    // The designer's edits on a tree from outside.
    for (const MapId id : tree->Walk())
        if (tree->Has(id) && id != kRootMap && tree->CanMove(id, kRootMap))
            tree->Move(id, kRootMap);
    tree->RemoveUnplacedIcons();
    Walk(*tree);
    return 0;
}
