#pragma once

#include <QString>

namespace kelvo {

// The longest password or key that a settings file holds, in bytes of UTF-8.
inline constexpr int kMaxSecretBytes = 256;

inline bool IsSecretTooLong(const QString& secret) {
    return secret.toUtf8().size() > kMaxSecretBytes;
}

}  // namespace kelvo
