#pragma once

#include <QString>

namespace kelvo {

inline const QString kProductTitle = QStringLiteral("Kelvo Vault");

// The most channels that any edition has.
constexpr int kMaxChannels = 72;

// The channel count that this edition's recorder starts with. Everything else is given its count.
int EditionChannels();

QString ProductVersion();

}  // namespace kelvo
