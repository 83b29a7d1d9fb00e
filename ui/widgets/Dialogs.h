#pragma once

#include <QMessageBox>
#include <chrono>
#include <functional>
#include <optional>

#include "core/foundation/Texts.h"

namespace kelvo {

// Only the GUI thread opens a box, and never under a lock. Texts are shown as they are, not as markup.

// These return when the user has answered: they are for what the user has just asked for.
// The caption also chooses the symbol: Error, Exception, Warning, Authority or Info. Enter answers
// Yes or OK, but No or Cancel where the question comes before something is deleted.
enum class EnterAnswers { Yes, No };
void ShowMessage(QWidget* parent, Text caption, const QString& text);
// The same with the warning symbol, whatever the caption.
void ShowWarning(QWidget* parent, Text caption, const QString& text);
bool AskYesNo(QWidget* parent, Text caption, const QString& text, EnterAnswers enter = EnterAnswers::Yes);
bool AskOkCancel(QWidget* parent, Text caption, const QString& text, EnterAnswers enter = EnterAnswers::Yes);
QMessageBox::StandardButton AskYesNoCancel(QWidget* parent, Text caption, const QString& text);

// For a box that may find nobody at the console: one that stands unanswered for `wait` closes itself,
// and the question then gives nullopt.
std::optional<QMessageBox::StandardButton> AskYesNoCancel(QWidget* parent, Text caption, const QString& text,
                                                          std::chrono::milliseconds wait);
void ShowMessage(QWidget* parent, Text caption, const QString& text, std::chrono::milliseconds wait);

// Returns at once and blocks no window: for what the program has to say by itself. Without a parent the
// box belongs to the program's window that has the focus, and stays above it, so that a window of the
// program that comes to the front later does not hide it; other programs' windows may cover it.
void PostMessage(QWidget* parent, Text caption, const QString& text);
// The same with the warning symbol, under a caption that is given as it stands. With
// Qt::ApplicationModal it keeps the other windows waiting; `closed` runs when it has been answered.
void PostWarning(QWidget* parent, const QString& caption, const QString& text,
                 Qt::WindowModality modality = Qt::NonModal, std::function<void()> closed = {});

// For a window that the program shows by itself: it stays above the program's window that has the focus, and
// so above the program's windows only.
void KeepAboveOwnWindows(QWidget* window);

// Says on standard error why the program will not run, and in a box too if anybody can see one.
void ReportFailedStart(const QString& caption, const QString& reason);

// "<context> - <reason> [<code>]" for the system call that has just failed.
void ShowLastErrorBox(QWidget* parent, const QString& context);

// The folder that the user picks, starting from `startFolder` when that exists.
std::optional<QString> BrowseForFolder(QWidget* parent, const QString& startFolder);

// False while a modal dialog or box is open, so that nobody is logged out under it.
bool AutoLogoutAllowed();
// Closes the modal dialog or box in front as nobody at the console would have answered it: a question as
// No (or Cancel where it has no No), a notice as OK, any other window as Cancel. What opened it goes on
// as after that answer, and may open another. False when none stands.
bool AnswerStandingDialog();

}  // namespace kelvo
