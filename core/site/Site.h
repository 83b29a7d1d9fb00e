#pragma once

#include <QObject>

#include "core/config/UserGroup.h"
#include "core/foundation/LogFileManager.h"
#include "core/foundation/Texts.h"
#include "core/site/Features.h"
#include "core/site/LiveSource.h"
#include "core/site/RecordingSource.h"
#include "core/site/SettingsService.h"

namespace kelvo {

// The dialogs of the permission gate. Both return when the user has answered.
class AccessPrompts {
public:
    virtual ~AccessPrompts() = default;
    // True when somebody has logged in.
    virtual bool RequestLogin() = 0;
    virtual void Refuse(Text reason) = 0;
};

// A recorder as its windows see it: this very program, one across the network, or a copy of its
// recordings. Use it on the GUI thread; its parts say what other threads may do.
class Site : public QObject {
    Q_OBJECT

public:
    virtual int ChannelCount() const = 0;
    virtual bool IsConnected() const = 0;
    virtual const Features& GetFeatures() const = 0;

    virtual LiveSource& Live() = 0;
    virtual SettingsService& Settings() = 0;
    virtual RecordingSource& Recordings() = 0;
    virtual CLogFileManager& Logs() = 0;

    // User_Group::LoggedOut() while nobody is logged in.
    virtual User_Group CurrentUser() const = 0;
    bool IsLoggedIn() const;
    // While a login is under way or has been taken, and its rights have yet to be told.
    virtual bool IsLearningUser() const { return false; }
    virtual void Logout() = 0;

    // How long a click waits for the user's rights.
    static constexpr std::chrono::milliseconds kUserWait = 5s;

    // The permission gate: asks for a login if nobody is logged in, and says so when the right is missing.
    // While the user is being learnt, it says that it is still receiving.
    bool Require(Right right);
    // The same for a click that can wait: then the gate waits until the user is known, runs `then` if
    // the right is there, and says why not otherwise. A wait ends with `context`.
    void Require(Right right, QObject* context, std::function<void()> then);
    bool RequestLogin();
    // Without prompts the gate asks nothing and refuses silently.
    void SetAccessPrompts(AccessPrompts* prompts) { prompts_ = prompts; }

signals:
    void ChannelCountChanged();
    void ConnectionChanged();
    void CurrentUserChanged();
    // A line for the live window's message list.
    void Message(const QString& line);
    // For a box that blocks nothing. A caption, when given, replaces the usual "Warning".
    void Warning(const QString& text, const QString& caption = {});

private:
    AccessPrompts* prompts_ = nullptr;
};

}  // namespace kelvo
