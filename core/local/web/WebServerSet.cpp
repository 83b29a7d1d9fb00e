#include "core/local/web/WebServerSet.h"

#include "core/foundation/Product.h"
#include "core/foundation/Translator.h"
#include "core/platform/Folders.h"

namespace kelvo {
namespace {

constexpr char kHtml[] = "text/html";
constexpr int kPtzChannels = 36;  // that the phone's page can steer, in every edition

// In the order of their numbers in the cookie.
constexpr struct Language {
    const char* marker;
    const char* mainPage;
    const char* liveViewPage;
} kLanguages[] = {
    {"L_Eng", "index.htm", "LiveView.htm"},
    {"L_TC", "index_TC.htm", "LiveView_TC.htm"},
    {"L_SC", "index_SC.htm", "LiveView_SC.htm"},
};

constexpr struct Direction {
    const char* marker;
    PtzOperation operation;
} kDirections[] = {
    {"Dir=Up", PtzOperation::Up},         {"Dir=Down", PtzOperation::Down},
    {"Dir=Left", PtzOperation::Left},     {"Dir=Right", PtzOperation::Right},
    {"Dir=ZoomIn", PtzOperation::ZoomIn}, {"Dir=ZoomOut", PtzOperation::ZoomOut},
};

// The first row whose marker the parameters contain, or null.
template <class Row, size_t Count>
const Row* Marked(const Row (&rows)[Count], const QByteArray& parameters) {
    const Row* found =
        std::ranges::find_if(rows, [&](const Row& row) { return parameters.contains(row.marker); });
    return found == std::end(rows) ? nullptr : found;
}

// Counts from 1; without a number it is 0.
long ChannelNumber(const QByteArray& parameters) {
    const QByteArray key = "CH=";
    const qsizetype start = parameters.indexOf(key);
    return start < 0 ? 1 : std::strtol(parameters.constData() + start + key.size(), nullptr, 10);
}

bool IsIPhoneRequest(const HttpRequest& request) {
    return request.headerLines.join('\n').contains("iPhone");
}

QString ListenFailure(std::error_code error, int port) {
    if (error == std::errc::address_in_use)
        return UiText(Text::PortInUse, port);
    if (error == std::errc::permission_denied)
        return Translate("This user may not open port %1, please set a port above 1023.").arg(port);
    return UiText(Text::PortIsInvalid) + ' ' + QString::fromStdString(error.message());
}

}  // namespace

Status WebServerSet::SetPort(std::optional<int> port) {
    server_.reset();
    if (!port)
        return Status::Ok();
    if (*port < 1 || *port > UINT16_MAX)
        return Status::Failure(UiText(Text::PortIsInvalid));
    server_.emplace(std::bind_front(&WebServerSet::HandleCommandGet, this));
    const std::error_code error = server_->Listen(*port);
    return error ? Status::Failure(ListenFailure(error, *port)) : Status::Ok();
}

HttpAnswer WebServerSet::HandleCommandGet(const HttpRequest& request) {
    const QByteArray& parameters = request.parameters;
    if (request.document.contains("/SetPTZ.cgi")) {
        StepCamera(parameters);
        return {};
    }
    if (parameters.isEmpty() || Marked(kLanguages, parameters) || parameters.contains("GotoMain"))
        return PageAnswer(request);
    if (parameters.contains("LiveView"))
        return LiveViewPage();
    if (parameters.contains("DLQuickview")) {
        const QString version = ProductVersion().section('.', 0, 2);
        return Attachment("Remote_Program_V" + version + ".exe", "application/x-msdownload");
    }
    return {};
}

void WebServerSet::StepCamera(const QByteArray& parameters) {
    const long number = ChannelNumber(parameters);
    const Direction* direction = Marked(kDirections, parameters);
    if (direction && number >= 1 && number <= std::min(kPtzChannels, site_.ChannelCount()))
        site_.Live().Camera(number - 1).PTZControl(direction->operation);
}

HttpAnswer WebServerSet::PageAnswer(const HttpRequest& request) {
    if (request.document.contains("Welcome.jpg"))
        return Inline("Welcome.jpg", "image/jpeg");
    if (request.document.contains("QuickviewXProj.cab"))
        return Attachment("QuickviewXProj.cab", "application/octet-stream");
    if (request.document == "/iphone.html")
        return IPhonePage();
    if (request.document == "/" || request.parameters.contains("Language"))
        return IsIPhoneRequest(request) ? IPhonePage() : MainPage(request.parameters);
    return {};
}

HttpAnswer WebServerSet::MainPage(const QByteArray& parameters) {
    if (const Language* named = Marked(kLanguages, parameters))
        language_ = named - kLanguages;
    return Inline(kLanguages[language_].mainPage, kHtml);
}

// The page's script finds the streaming port and the language between the cookie's markers.
HttpAnswer WebServerSet::LiveViewPage() const {
    const size_t language = language_;
    HttpAnswer answer = Inline(kLanguages[language].liveViewPage, kHtml);
    answer.cookie = QString("HServerPorT%1EnD=HLanSel%2LeND; Version=\"1\"")
                        .arg(site_.Settings().System()->ServerPort)
                        .arg(language)
                        .toLatin1();
    return answer;
}

HttpAnswer WebServerSet::IPhonePage() const {
    QStringList script = {"<script language=\"javascript\">", "<!--",
                          QString("var MaxChannel = %1;").arg(kPtzChannels),
                          "var IsSupportPTZ = new Array(MaxChannel);"};
    for (int channel = 0; channel < kPtzChannels; ++channel) {
        const bool steers = channel < site_.ChannelCount() && site_.Live().Camera(channel).SupportsPTZ();
        script << QString("IsSupportPTZ[%1] = %2;").arg(channel + 1).arg(int(steers));
    }
    script << "-->"
           << "</script>";

    HttpAnswer answer = Inline("iphone.html", kHtml);
    answer.preamble = script.join('\n').toLatin1() + '\n';
    return answer;
}

HttpAnswer WebServerSet::Inline(const QString& name, const char* contentType) const {
    return {PathOf(name), contentType, "inline; filename=" + name.toLatin1()};
}

HttpAnswer WebServerSet::Attachment(const QString& name, const char* contentType) const {
    return {PathOf(name), contentType, "attachment; filename=" + name.toLatin1()};
}

QString WebServerSet::PathOf(const QString& name) const {
    return FindResources(programFolder_, "WebServer/" + name).value(0);
}

}  // namespace kelvo
