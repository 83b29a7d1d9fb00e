#pragma once

#include <QString>
#include <bitset>
#include <optional>

#include "core/platform/Status.h"

namespace kelvo {

// The light viewer's program file, as the recorder keeps it.
inline const QString kViewerPackageName = QStringLiteral("RemotePackage.dat");

// How an exported light viewer reaches its recorder, and what it may show.
struct ViewerPackageBlock {
    static constexpr int kChannels = 36;
    static constexpr int kDefaultPort = 2222;
    static constexpr qsizetype kDigitCount = 3840;

    std::bitset<kChannels> channels;
    QString address;
    int port = kDefaultPort;
    QString account;
    QString password;

    // The default port for a text that is no number.
    static int ParsePort(const QString& text);

    // Enciphered with the installation's key, three digits to a byte. A text keeps its first 255 bytes.
    QByteArray ToDigits() const;
    static std::optional<ViewerPackageBlock> FromDigits(const QByteArray& digits);

    bool operator==(const ViewerPackageBlock&) const = default;
};

// Makes `target` a copy of `program` that ends with the block, for its owner alone to read and run.
// A failure leaves `target` as it was.
Status ExportViewerPackage(const QString& program, const QString& target, const ViewerPackageBlock& block);

// The block of the viewer at `program`: the ".dat" file of the same name, or else the program's own end.
std::optional<ViewerPackageBlock> ReadViewerPackageBlock(const QString& program);

}  // namespace kelvo
