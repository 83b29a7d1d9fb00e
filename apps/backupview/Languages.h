#pragma once

#include "core/foundation/IniFile.h"

namespace kelvo::backupview {

struct Language {
    const char* name;
    const char* code;
};

inline constexpr Language LanguageCodes[] = {
    {"Danish", "DK"},
    {"English", "EN"},
    {"French", "FR"},
    {"German", "DE"},
    {"Italian", "IT"},
    {"Japanese", "JP"},
    {"Poland", "PL"},
    {"Russian", "RU"},
    {"Simple Chinese", "SC"},
    {"Spanish", "SP"},
    {"Traditional Chinese", "TC"},
};

inline constexpr char kEnglishCode[] = "EN";

// The texts compiled in, overridden by a file of the same name in `folder` or beside the program.
inline IniFile LoadLanguageIni(const QString& folder, const QString& code) {
    return IniFile::LoadResource(folder, "backupview_" + code + ".ini");
}

}  // namespace kelvo::backupview
