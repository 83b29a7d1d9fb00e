#include "ui/lightview/ViewerTexts.h"

#include <QFileInfo>

#include "core/foundation/IniFile.h"
#include "ui/skin/SkinSource.h"

namespace kelvo {
namespace {

constexpr std::pair<ViewerText, const char*> kEnglish[] = {
    {ViewerText::Error, "Error"},
    {ViewerText::Warning, "Warning"},
    {ViewerText::Exception, "Exception"},
    {ViewerText::Info, "Info"},
    {ViewerText::Ok, "OK"},
    {ViewerText::Cancel, "Cancel"},
    {ViewerText::Authority, "Authority"},
    {ViewerText::Loading, "Loading ..."},
    {ViewerText::Busy, "Busy"},
    {ViewerText::ConnectionFull, "Connection Full"},
    {ViewerText::LimitationFull, "Limitation Full"},
    {ViewerText::CantDetectType, "Can't Detect Type"},
    {ViewerText::AuthorizeFailed, "Authorize Failed"},
    {ViewerText::Disconnect, "Disconnect"},
    {ViewerText::Connect, "Connect"},
    {ViewerText::PrivateChannel, "Private Channel"},
    {ViewerText::Fast, "Fast"},
    {ViewerText::Medium, "Medium"},
    {ViewerText::Slow, "Slow"},
    {ViewerText::NoIPCam, "No IPCam"},
    {ViewerText::Connecting, "Connecting"},
    {ViewerText::ConnectFailed, "Connect Failed"},
    {ViewerText::ConnectSucceeded, "Connect successed"},
    {ViewerText::NotConnect, "Not Connect"},
    {ViewerText::ServerClose, "Server Close"},
    {ViewerText::TryingConnecting, "Trying connecting"},
    {ViewerText::ReceivingData, "Receving data now"},
    {ViewerText::CloseException, "Close exception"},
    {ViewerText::CloseNormally, "Close normally"},
    {ViewerText::FailConnectServer, "Fail connect server"},
    {ViewerText::ServerRejects, "Server rejects"},
    {ViewerText::ConnectDelete, "Connect Delete"},
    {ViewerText::ConnectTo, "ConnectTo..."},
    {ViewerText::BusyConnecting, "Connecting"},
};

}  // namespace

std::optional<ViewerLanguage> ViewerLanguage::Load(const QString& path) {
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const IniFile file = IniFile::Load(path);
    ViewerLanguage language{.selected = LeadingInteger(file.ReadString("LANGUAGE", "SelectLanguage"))};
    for (const IniFile::Entry& entry : file.Entries("STRINGS"))
        language.strings.emplace(entry.key, entry.value);
    return language;
}

QString MakeTranslationKey(const QString& text) {
    return QString(text).replace(' ', '_');
}

void ViewerTexts::Load(const std::optional<ViewerLanguage>& language) {
    if (language)
        language_ = *language;
    for (const auto& [slot, english] : kEnglish)
        texts_[size_t(slot)] = TranslateCaption(english, true);
}

QString ViewerTexts::TranslateCaption(const QString& english, bool asKey) const {
    if (language_.selected == 0)
        return english;
    const auto found = language_.strings.find(asKey ? MakeTranslationKey(english) : english);
    return found != language_.strings.end() ? found->second : english;
}

std::optional<QString> ViewerTexts::ConnectionStateText(int state) const {
    if (state < -1 || state > 6)
        return std::nullopt;
    return Text(ViewerText(int(ViewerText::NotConnect) + state + 1));
}

}  // namespace kelvo
