#pragma once

#include <QString>
#include <array>
#include <map>

namespace kelvo {

// The message and status texts of the light viewers, by slot. Slots 9 to 22 hold nothing.
enum class ViewerText {
    Error = 0,
    Warning = 1,
    Exception = 2,
    Info = 3,
    Ok = 4,
    Cancel = 5,
    Authority = 6,
    Loading = 7,
    Busy = 8,
    ConnectionFull = 23,
    LimitationFull = 24,
    CantDetectType = 25,
    AuthorizeFailed = 26,
    Disconnect = 27,
    Connect = 28,
    PrivateChannel = 29,
    Fast = 30,
    Medium = 31,
    Slow = 32,
    NoIPCam = 33,
    Connecting = 34,
    ConnectFailed = 35,
    ConnectSucceeded = 36,
    NotConnect = 37,  // the connection states -1 to 6 follow in order
    ServerClose = 38,
    TryingConnecting = 39,
    ReceivingData = 40,
    CloseException = 41,
    CloseNormally = 42,
    FailConnectServer = 43,
    ServerRejects = 44,
    ConnectDelete = 45,
    ConnectTo = 46,
    BusyConnecting = 47,
};

// A language file: the translations of section STRINGS, and whether SelectLanguage asks to use them.
struct ViewerLanguage {
    std::map<QString, QString> strings;  // the first value of a key counts
    int selected = 0;                    // 0: the texts stay English

    // Nothing when the file does not exist.
    static std::optional<ViewerLanguage> Load(const QString& path);
};

// A message text's key in a language file: the English text with each blank made "_".
QString MakeTranslationKey(const QString& text);

// The table. Every reader takes the slot's text at the moment it shows it, so a new language shows at
// the next display. GUI thread only.
class ViewerTexts {
public:
    static constexpr int kSlots = 48;

    // All slots are empty until the first Load.
    ViewerTexts() = default;

    // Starts again from English, then translates by `language`, or by the one loaded last when it is
    // absent: a missing file keeps the language on screen.
    void Load(const std::optional<ViewerLanguage>& language);
    QString Text(ViewerText slot) const { return texts_[size_t(slot)]; }
    // A caption as it is designed: looked up unchanged, blanks included, unless `asKey`.
    QString TranslateCaption(const QString& english, bool asKey = false) const;
    // The state line's text for a connection state from -1 to 6; nothing for any other.
    std::optional<QString> ConnectionStateText(int state) const;

private:
    std::array<QString, kSlots> texts_;
    ViewerLanguage language_;
};

}  // namespace kelvo
