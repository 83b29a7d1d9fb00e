#include "core/config/map/MapTreeFile.h"

#include <QCryptographicHash>
#include <QXmlStreamReader>

#include "core/platform/Files.h"

namespace kelvo {
namespace {

constexpr char kDocumentElement[] = "DVR";
constexpr size_t kMaxDepth = 500;
constexpr long kLargestValue = 1'000'000;
constexpr size_t kMaxListValues = 500;

// By IconKind.
constexpr const char* kIconAttributes[] = {"IPCam0", "IPCam1", "IPCam2", "IPCam3",   "IPCam4", "IPCam5",
                                           "IPCam6", "IPCam7", "Sensor", "OMapLink", "MapLink"};
constexpr int kShortGroup = 3;
constexpr int kLongGroup = 4;

struct Element {
    MapId parent = kNoMap;
    QXmlStreamAttributes attributes;

    QString Value(const char* name) const { return attributes.value(name).toString(); }
    QString Picture() const { return IsPlainFileName(Value("Map")) ? Value("Map") : QString(); }
};

// The first top-level node and all below it, in pre-order.
std::optional<std::vector<Element>> ReadElements(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String(kDocumentElement))
        return std::nullopt;
    std::vector<Element> elements;
    std::vector<MapId> open;
    while (!reader.atEnd() && open.size() < kMaxDepth) {
        reader.readNext();
        if (reader.isStartElement() && open.empty() && !elements.empty()) {
            reader.skipCurrentElement();
        } else if (reader.isStartElement()) {
            elements.push_back({open.empty() ? kNoMap : open.back(), reader.attributes()});
            open.push_back(MapId(elements.size() - 1));
        } else if (reader.isEndElement() && !open.empty()) {
            open.pop_back();
        }
    }
    return reader.hasError() || !open.empty() ? std::nullopt : std::optional(std::move(elements));
}

// "[0,120,80]". The first character is skipped, whatever it is; what is no number is 0. Values beyond
// the first 500 are not read.
std::vector<int> ParseIconList(const QString& text) {
    std::vector<int> values;
    for (const QByteArray& item : text.mid(1).toLatin1().split(',')) {
        if (values.size() == kMaxListValues)
            break;
        values.push_back(
            int(std::clamp(std::strtol(item.constData(), nullptr, 10), -kLargestValue, kLargestValue)));
    }
    return values;
}

// Puts the icons into a fresh tree, in which each node's id is its index in the file.
class IconReader {
public:
    IconReader(MapTree& tree, int channelCount) : tree_(tree), channelCount_(channelCount) {}

    void Read(MapId map, IconKind kind, const std::vector<int>& values) {
        if (kind == IconKind::Sensor)
            ChooseSensorForm(values);
        const bool isShort =
            kind < IconKind::Sensor || (kind == IconKind::Sensor && tree_.sensorsWithoutInput);
        const size_t size = isShort ? kShortGroup : kLongGroup;
        for (size_t at = 0; at + size <= values.size(); at += size) {
            const QPoint position(values[at + 1], values[at + 2]);
            const int last = isShort ? 0 : values[at + 3];
            if (kind > IconKind::Sensor)
                AddLink(map, {.kind = kind, .position = position, .link = last}, values[at]);
            else if (IsBelow(values[at], channelCount_) && IsBelow(last, PlacedIcon::kMaxInputs))
                tree_[map].icons.push_back({kind, position, values[at], last});
        }
    }

private:
    static bool IsBelow(int value, int limit) { return value >= 0 && value < limit; }

    // A list whose length fits neither form keeps the form of the one before.
    void ChooseSensorForm(const std::vector<int>& values) {
        const bool fitsShort = values.size() % kShortGroup == 0;
        bool fitsLong = values.size() % kLongGroup == 0;
        for (size_t at = 0; fitsShort && fitsLong && at < values.size(); at += kLongGroup)
            fitsLong =
                IsBelow(values[at], channelCount_ + 1) && IsBelow(values[at + 3], PlacedIcon::kMaxInputs + 1);
        if (fitsShort || fitsLong)
            tree_.sensorsWithoutInput = !fitsLong;
    }

    void AddLink(MapId map, const PlacedIcon& icon, MapId target) {
        if (!tree_.Has(icon.link) || tree_[icon.link].parent != map ||
            std::ranges::count(tree_[map].icons, icon.link, &PlacedIcon::link) > 0)
            return;
        if (icon.kind == IconKind::Shortcut) {
            if (!tree_.Has(target) || target == icon.link)
                return;
            tree_[icon.link].target = target;
        }
        tree_[map].icons.push_back(icon);
    }

    MapTree& tree_;
    const int channelCount_;
};

class TreeWriter {
public:
    TreeWriter(const MapTree& tree, const PictureCodes& codes, QXmlStreamWriter& xml)
        : tree_(tree), codes_(codes), xml_(xml) {
        for (int index = 0; const MapId id : tree.Walk())
            indexes_[id] = index++;
    }

    void WriteNode(MapId id) {
        const MapNode& node = tree_[id];
        xml_.writeStartElement("Node");
        xml_.writeAttribute("Name", Printable(tree_.Caption(id)));
        if (!node.picture.isEmpty()) {
            const QString code = codes_.contains(node.picture) ? codes_.at(node.picture) : QString();
            xml_.writeAttribute("Map", node.picture);
            xml_.writeAttribute("MD5Code", code.isEmpty() ? "true" : code);
        }
        WriteIcons(node.icons);
        for (const MapId child : node.children)
            WriteNode(child);
        xml_.writeEndElement();
    }

private:
    // XML cannot hold control characters, and a pasted name may have some.
    static QString Printable(QString name) {
        return name.removeIf([](QChar c) { return c.unicode() < ' ' || c.unicode() >= 0xFFFE; });
    }

    void WriteIcons(const MapCamList& icons) {
        std::map<IconKind, QStringList> lists;
        for (const PlacedIcon& icon : icons) {
            for (const int value : GroupOf(icon))
                lists[icon.kind] << QString::number(value);
        }
        for (const auto& [kind, values] : lists)
            xml_.writeAttribute(kIconAttributes[int(kind)], '[' + values.join(',') + ']');
    }

    std::vector<int> GroupOf(const PlacedIcon& icon) const {
        const int x = icon.position.x();
        const int y = icon.position.y();
        if (!icon.IsPlaced())
            return {};
        if (icon.IsCamera())
            return {icon.channel, x, y};
        if (icon.kind == IconKind::Sensor)
            return {icon.channel, x, y, icon.input};
        return {indexes_.at(tree_[icon.link].target), x, y, indexes_.at(icon.link)};
    }

    const MapTree& tree_;
    const PictureCodes& codes_;
    QXmlStreamWriter& xml_;
    std::map<MapId, int> indexes_{{kNoMap, -1}};
};

}  // namespace

std::optional<MapTree> ParseMapTree(const QByteArray& xml, int channelCount) {
    const auto elements = ReadElements(xml);
    if (!elements)
        return std::nullopt;
    MapTree tree;
    for (const Element& element : *elements) {
        MapNode& node = tree[element.parent == kNoMap ? kRootMap : tree.AddNode(element.parent, {})];
        node.name = element.Value("Name");
        node.picture = element.Picture();
    }
    IconReader icons(tree, channelCount);
    for (MapId map = kRootMap; map < std::ssize(*elements); ++map) {
        for (int kind = 0; kind < std::ssize(kIconAttributes); ++kind) {
            if (const QString list = (*elements)[map].Value(kIconAttributes[kind]); !list.isEmpty())
                icons.Read(map, IconKind(kind), ParseIconList(list));
        }
    }
    return tree;
}

std::optional<PictureCodes> ParsePictureCodes(const QByteArray& xml) {
    const auto elements = ReadElements(xml);
    if (!elements)
        return std::nullopt;
    PictureCodes codes;
    for (const Element& element : *elements) {
        if (!element.Picture().isEmpty())
            codes.emplace(element.Picture(), element.Value("MD5Code"));
    }
    return codes;
}

QByteArray MapTreeToXml(const MapTree& tree, const PictureCodes& codes) {
    QString text;
    QXmlStreamWriter xml(&text);  // into a string, so that the declaration names no encoding
    xml.setAutoFormatting(true);
    xml.writeStartDocument("1.0", true);
    xml.writeStartElement(kDocumentElement);
    TreeWriter(tree, codes, xml).WriteNode(kRootMap);
    xml.writeEndDocument();
    return text.toUtf8();
}

QString FileMD5Code(const QString& path) {
    const std::optional<QByteArray> content = ReadFile(path);
    if (!content)
        return {};
    return QCryptographicHash::hash(*content, QCryptographicHash::Md5).toHex().toUpper().toHex().toUpper();
}

}  // namespace kelvo
