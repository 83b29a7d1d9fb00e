#include "ui/widgets/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include "core/platform/Files.h"
#include "ui/widgets/AutoLogoutHold.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

QMessageBox::Icon IconFor(Text caption) {
    switch (caption) {
        case Text::Error:
        case Text::Exception:
            return QMessageBox::Critical;
        case Text::Warning:
        case Text::Authority:
        case Text::PlaybackAuthority:
            return QMessageBox::Warning;
        case Text::Question:
            return QMessageBox::Question;
        default:
            return QMessageBox::Information;
    }
}

QMessageBox* MakeBox(QWidget* parent, Text caption, const QString& text,
                     QMessageBox::StandardButtons buttons) {
    auto* box = new QMessageBox(IconFor(caption), UiText(caption), text, buttons, parent);
    box->setTextFormat(Qt::PlainText);
    box->setPalette(LightPalette());
    for (QAbstractButton* button : box->buttons()) {
        button->setText(button->text().remove('&'));
        TranslateControl(button);
    }
    return box;
}

constexpr int kUnanswered = -1;

// The parent may go while the box is open, and take the box with it.
std::optional<QMessageBox::StandardButton> Ask(QWidget* parent, Text caption, const QString& text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton enter = QMessageBox::NoButton,
                                               std::optional<std::chrono::milliseconds> wait = {},
                                               std::optional<QMessageBox::Icon> icon = {}) {
    const QPointer box = MakeBox(parent, caption, text, buttons);
    if (icon)
        box->setIcon(*icon);
    if (enter != QMessageBox::NoButton)
        box->setDefaultButton(enter);
    if (wait)
        QTimer::singleShot(*wait, box, [box] { box->done(kUnanswered); });
    const int answer = box->exec();
    if (!box)
        return QMessageBox::Cancel;
    delete box;
    if (answer == kUnanswered)
        return std::nullopt;
    return QMessageBox::StandardButton(answer);
}

}  // namespace

// A window manager keeps a window that fills the screen, such as the live window, above the others while it
// has the focus, unless they are its own: the window becomes one of the window in front, without belonging
// to it.
void KeepAboveOwnWindows(QWidget* window) {
    const QWidget* front = QApplication::activeWindow();
    if (!front || front == window || !front->windowHandle())
        return;
    window->winId();
    window->windowHandle()->setTransientParent(front->windowHandle());
}

void ShowMessage(QWidget* parent, Text caption, const QString& text) {
    Ask(parent, caption, text, QMessageBox::Ok);
}

void ShowWarning(QWidget* parent, Text caption, const QString& text) {
    Ask(parent, caption, text, QMessageBox::Ok, QMessageBox::NoButton, std::nullopt, QMessageBox::Warning);
}

void ShowMessage(QWidget* parent, Text caption, const QString& text, std::chrono::milliseconds wait) {
    Ask(parent, caption, text, QMessageBox::Ok, QMessageBox::NoButton, wait);
}

bool AskYesNo(QWidget* parent, Text caption, const QString& text, EnterAnswers enter) {
    return Ask(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
               enter == EnterAnswers::Yes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

bool AskOkCancel(QWidget* parent, Text caption, const QString& text, EnterAnswers enter) {
    return Ask(parent, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
               enter == EnterAnswers::Yes ? QMessageBox::Ok : QMessageBox::Cancel) == QMessageBox::Ok;
}

QMessageBox::StandardButton AskYesNoCancel(QWidget* parent, Text caption, const QString& text) {
    return *Ask(parent, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

std::optional<QMessageBox::StandardButton> AskYesNoCancel(QWidget* parent, Text caption, const QString& text,
                                                          std::chrono::milliseconds wait) {
    return Ask(parent, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
               QMessageBox::NoButton, wait);
}

void PostMessage(QWidget* parent, Text caption, const QString& text) {
    QMessageBox* box = MakeBox(parent, caption, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    if (!parent)
        KeepAboveOwnWindows(box);
    box->show();
}

void PostWarning(QWidget* parent, const QString& caption, const QString& text, Qt::WindowModality modality,
                 std::function<void()> closed) {
    QMessageBox* box = MakeBox(parent, Text::Warning, text, QMessageBox::Ok);
    box->setWindowTitle(caption);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(modality);
    if (!parent || modality == Qt::ApplicationModal)
        KeepAboveOwnWindows(box);
    if (closed)
        QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)] { closed(); });
    box->show();
}

void ReportFailedStart(const QString& caption, const QString& reason) {
    qCritical("%s", qUtf8Printable(reason));
    if (QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal")
        return;
    const std::unique_ptr<QMessageBox> box(MakeBox(nullptr, Text::Warning, reason, QMessageBox::Ok));
    box->setWindowTitle(caption);
    box->exec();
}

void ShowLastErrorBox(QWidget* parent, const QString& context) {
    ShowMessage(parent, Text::Error, Status::LastError(context).Message());
}

std::optional<QString> BrowseForFolder(QWidget* parent, const QString& startFolder) {
    const QString folder =
        QFileDialog::getExistingDirectory(parent, {}, IsDirectory(startFolder) ? startFolder : QString());
    return folder.isEmpty() ? std::nullopt : std::optional(folder);
}

bool AutoLogoutAllowed() {
    return !QApplication::activeModalWidget() && !AutoLogoutHold::IsAnyHeld();
}

bool AnswerStandingDialog() {
    QWidget* front = QApplication::activeModalWidget();
    if (!front)
        return false;
    if (auto* box = qobject_cast<QMessageBox*>(front)) {
        for (const QMessageBox::StandardButton safe :
             {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok}) {
            if (QAbstractButton* button = box->button(safe))
                return button->click(), true;
        }
        if (QAbstractButton* escape = box->escapeButton())
            return escape->click(), true;
    }
    if (auto* dialog = qobject_cast<QDialog*>(front))
        dialog->reject();
    else
        front->close();
    return true;
}

}  // namespace kelvo
