#include "core/foundation/Translator.h"

#include <algorithm>
#include <mutex>

namespace kelvo {
namespace {

constexpr TextRange kRecorderEnglishTexts[] = {
    {Text::PlayAllFrames, Text::PlayTwoIFrameInterval},
    {Text::ChoiceSavePath, Text::ChoiceSavePath},
    {Text::WebSiteAddress, Text::Summary},
    {Text::NotConnect, Text::ServerConnecting},
    {Text::AddServer, Text::DeleteGroupChannel},
    {Text::SelectServer, Text::Local},
};

constexpr TextRange kClientEnglishTexts[] = {
    {Text::WebSiteAddress, Text::Summary},
    {Text::MapSetupChangedByRemote, Text::MapSetupChangedByRemote},
    {Text::ServerConnect, Text::DeleteGroupChannel},
    {Text::SelectServer, Text::Local},
};

struct InstalledLanguage {
    std::mutex mutex;
    std::shared_ptr<const LoadStringToTranslate> language = std::make_shared<LoadStringToTranslate>();
};

InstalledLanguage& Installed() {
    static InstalledLanguage installed;
    return installed;
}

}  // namespace

std::span<const TextRange> RecorderEnglishTexts() {
    return kRecorderEnglishTexts;
}

std::span<const TextRange> ClientEnglishTexts() {
    return kClientEnglishTexts;
}

LoadStringToTranslate::LoadStringToTranslate(const QList<IniFile::Entry>& strings,
                                             std::span<const TextRange> stayEnglish)
    : stayEnglish_(stayEnglish.begin(), stayEnglish.end()) {
    for (const auto& [key, translation] : strings) {
        if (!translations_.contains(key))
            translations_.insert(key, translation);
    }
}

LoadStringToTranslate LoadStringToTranslate::LoadLanguageFile(const IniFile& file,
                                                              std::span<const TextRange> stayEnglish) {
    if (!file.ReadBool("LANGUAGE", "SelectLanguage"))
        return {};
    return LoadStringToTranslate(file.Entries("STRINGS"), stayEnglish);
}

QString LoadStringToTranslate::TranslateText(Text text) const {
    const auto holdsText = [text](const TextRange& range) {
        return range.first <= text && text <= range.last;
    };
    return std::ranges::any_of(stayEnglish_, holdsText) ? EnglishText(text)
                                                        : TranslateText(EnglishText(text));
}

QString LoadStringToTranslate::TranslateText(const QString& english) const {
    return translations_.value(MakeTranslationKey(english), english);
}

QString LoadStringToTranslate::TranslateItem(const QString& english) const {
    return translations_.value(english, TranslateText(english));
}

void InstallLanguage(LoadStringToTranslate language) {
    const std::lock_guard guard(Installed().mutex);
    Installed().language = std::make_shared<LoadStringToTranslate>(std::move(language));
}

std::shared_ptr<const LoadStringToTranslate> CurrentLanguage() {
    const std::lock_guard guard(Installed().mutex);
    return Installed().language;
}

}  // namespace kelvo
