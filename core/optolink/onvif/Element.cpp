#include "core/optolink/onvif/Element.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>

namespace kelvo::optolink::onvif {
namespace {

constexpr size_t kDeepestNesting = 64;
// Every element holds a copy of its namespace, so a small answer could else fill the memory.
constexpr qsizetype kLongestNamespace = 256;
constexpr int kMostElements = 50000;
constexpr double kLargestNumber = 1e9;

void Write(const Element& element, QXmlStreamWriter& writer) {
    writer.writeStartElement(element.name.space, element.name.local);
    for (const auto& [attribute, value] : element.attributes.asKeyValueRange())
        writer.writeAttribute(attribute, value);
    if (!element.text.isEmpty())
        writer.writeCharacters(element.text);
    for (const Element& child : element.children)
        Write(child, writer);
    writer.writeEndElement();
}

}  // namespace

std::optional<Element> Element::Parse(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    std::vector<Element> open(1);
    int elements = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isDTD() || open.size() > kDeepestNesting)
            return std::nullopt;
        if (reader.isStartElement()) {
            if (++elements > kMostElements || reader.namespaceUri().size() > kLongestNamespace)
                return std::nullopt;
            open.emplace_back(Name{reader.namespaceUri().toString(), reader.name().toString()});
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                if (attribute.namespaceUri().isEmpty())
                    open.back().With(attribute.name().toString(), attribute.value().toString());
            }
        } else if (reader.isCharacters()) {
            open.back().text += reader.text();
        } else if (reader.isEndElement()) {
            Element closed = std::move(open.back());
            open.pop_back();
            closed.text = closed.text.trimmed();
            open.back().children.push_back(std::move(closed));
        }
    }
    if (reader.hasError() || open.front().children.empty())
        return std::nullopt;
    return std::move(open.front().children.front());
}

QByteArray Element::ToXml() const {
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    Write(*this, writer);
    return xml;
}

const Element& Element::operator[](const Name& child) const {
    static const Element absent;
    const auto found = std::ranges::find(children, child, &Element::name);
    return found == children.end() ? absent : *found;
}

std::vector<Element> Element::All(const Name& child) const {
    std::vector<Element> found;
    std::ranges::copy_if(children, std::back_inserter(found),
                         [&](const Element& each) { return each.name == child; });
    return found;
}

Element& Element::Edit(const Name& child) {
    const auto found = std::ranges::find(children, child, &Element::name);
    return found == children.end() ? children.emplace_back(child) : *found;
}

double Element::Decimal() const {
    const double value = text.toDouble();
    return std::abs(value) <= kLargestNumber ? value : 0;
}

}  // namespace kelvo::optolink::onvif
