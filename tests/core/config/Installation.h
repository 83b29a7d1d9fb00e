#pragma once

#include <QRegularExpression>

#include "core/config/users/UserAccounts.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempFolder.h"

namespace kelvo::test {

struct ConnectedUsers : RemoteUsers {
    QStringList connected;
    QStringList dropped;

    bool IsRemoteUserConnected(const QString& user) const override { return connected.contains(user); }
    void DropRemoteUser(const QString& user) override { dropped << user; }
};

// A recorder's folder, in which the settings store can be started again and again.
class Installation : public testing::Test {
protected:
    Installation() { qputenv("KELVO_ADMIN_PASSWORD", "secret"); }

    SettingsStore& NewStore(int channels = 36) {
        accounts.reset();
        store.emplace(folder.Path(), channels, /*monitorCount=*/2, logs, clock);
        accounts.emplace(*store, remote);
        return *store;
    }

    void Start(int channels = 36) {
        NewStore(channels).ReadScreenSplitSet({874, 620});
        const Status loaded = store->Load();
        ASSERT_TRUE(loaded) << loaded.Message().toStdString();
    }

    void Replace(const QString& file, const QString& pattern, const QString& replacement) {
        const QString before = folder.Read(file);
        const QString after = QString(before).replace(QRegularExpression(pattern), replacement);
        ASSERT_NE(after, before) << pattern.toStdString();
        folder.Write(file, after.toUtf8());
    }

    void RemoveColumn(const QString& file, const QString& column) {
        Replace(file, QString(R"(<COLUMN Name="%1"[^>]*>| %1="[^"]*")").arg(column), "");
    }

    // Makes every write of the file fail.
    void Block(const QString& file) {
        QFile::remove(folder.Path(file));
        QDir().mkpath(folder.Path(file));
    }

    // Opens the system log only now, as the recorder does once its settings are loaded.
    QString SystemLog() {
        logs.AddLogFile(LogKind::System, folder.Path(), "System");
        return folder.Read("System.log");
    }

    TempFolder folder;
    FakeClock clock;
    CLogFileManager logs;
    ConnectedUsers remote;
    std::optional<SettingsStore> store;
    std::optional<UserAccounts> accounts;
};

inline auto Contains(const QString& part) {
    return testing::Truly([part](const QString& text) { return text.contains(part); });
}

}  // namespace kelvo::test
