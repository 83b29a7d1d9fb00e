#pragma once

#include <QGroupBox>
#include <QPointer>
#include <chrono>
#include <functional>

#include "core/foundation/Texts.h"
#include "core/platform/Status.h"

namespace kelvo {

class TDoing;

// A window under the set-up bar. The bar shows it and calls Load; it stays open, perhaps behind others,
// until the bar calls Revert and hides it. Whatever takes a `done` calls it once, at once or later; the
// bar shows the failures.
class SetupPage : public QWidget {
    Q_OBJECT

public:
    using Done = std::function<void(const Status&)>;

    // Takes a working copy. The page is disabled meanwhile, and stays so after a failure.
    virtual void Load(Done done) { done(Status::Ok()); }
    virtual bool IsModified() const { return false; }
    // A failed save keeps the edits. One that was refused a part (Status::PartlyDone) has stored the rest.
    virtual void Save(Done done) { done(Status::Ok()); }
    // The page closes: it undoes what it previews and has not saved, and stops its timers.
    virtual void Revert() {}

    // Before the page comes to the front, for one that needs a lock. A failure keeps it away.
    virtual void Enter(Done done) { done(Status::Ok()); }
    // After each Enter that succeeded: another page comes to the front, or this one has closed.
    virtual void Leave() {}

signals:
    // The page in front can no longer be worked in, such as a designer whose lock was taken meanwhile.
    void LeaveWanted();

protected:
    // The names are those by which the skin knows the window and its background.
    SetupPage(const char* name, const char* backgroundName, QWidget* parent);

    // Holds all of the page's content.
    QGroupBox* MainGroupBox() const { return mainGroupBox_; }
    // Makes a field that is being typed in count.
    void FinishTyping() const;
    // Tells an operator who is working in this page that its edits are gone. It blocks nothing.
    void NoticeRemoteChange(Text notice, std::chrono::milliseconds duration);

private:
    QGroupBox* mainGroupBox_;
    TDoing* notice_;
};

// For an answer that may come after its window is gone: calls `callback` only while `object` exists.
auto WhileAlive(const QObject* object, auto callback) {
    return [alive = QPointer(object), callback = std::move(callback)](const auto&... arguments) {
        if (alive)
            callback(arguments...);
    };
}

}  // namespace kelvo
