#pragma once

#include <QMap>
#include <QString>
#include <cmath>
#include <optional>
#include <vector>

namespace kelvo::optolink::onvif {

struct Name {
    QString space;
    QString local;

    bool operator==(const Name&) const = default;
};

// A namespace. tt("Width") is a name in it.
struct Namespace {
    const char* uri;

    Name operator()(const QString& local) const { return {uri, local}; }
};

constexpr Namespace soap{"http://www.w3.org/2003/05/soap-envelope"};
constexpr Namespace wsa{"http://www.w3.org/2005/08/addressing"};
constexpr Namespace wsnt{"http://docs.oasis-open.org/wsn/b-2"};
constexpr Namespace wstop{"http://docs.oasis-open.org/wsn/t-1"};
constexpr Namespace tt{"http://www.onvif.org/ver10/schema"};
constexpr Namespace tds{"http://www.onvif.org/ver10/device/wsdl"};
constexpr Namespace tmd{"http://www.onvif.org/ver10/deviceIO/wsdl"};
constexpr Namespace trt{"http://www.onvif.org/ver10/media/wsdl"};
constexpr Namespace tev{"http://www.onvif.org/ver10/events/wsdl"};
constexpr Namespace tptz{"http://www.onvif.org/ver20/ptz/wsdl"};
constexpr Namespace timg{"http://www.onvif.org/ver20/imaging/wsdl"};

// An XML element of a request or an answer. Names are matched by namespace, never by prefix.
struct Element {
    Element() = default;
    Element(Name name, QString text) : name(std::move(name)), text(std::move(text)) {}
    Element(Name name, std::vector<Element> children = {})
        : name(std::move(name)), children(std::move(children)) {}

    // Nothing for damaged or absurdly deep or large XML, and for any with a document type, which could
    // declare entities.
    static std::optional<Element> Parse(const QByteArray& xml);
    QByteArray ToXml() const;

    Element& With(const QString& attribute, const QString& value) {
        attributes[attribute] = value;
        return *this;
    }

    // The first child of that name, or an absent element, so that paths need no checks on the way.
    const Element& operator[](const Name& child) const;
    std::vector<Element> All(const Name& child) const;
    // The first child of that name, added when there is none.
    Element& Edit(const Name& child);

    explicit operator bool() const { return !name.local.isEmpty(); }
    int Number() const { return int(std::lround(Decimal())); }
    // 0 for what is no number, or an absurd one.
    double Decimal() const;
    QString Token() const { return attributes.value("token"); }

    Name name;
    QString text;
    QMap<QString, QString> attributes;  // those without a namespace
    std::vector<Element> children;
};

}  // namespace kelvo::optolink::onvif
