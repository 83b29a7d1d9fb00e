#include "ui/widgets/CommandInput.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTreeView>
#include <QWidget>
#include <cstdio>
#include <deque>

namespace kelvo {
namespace {

constexpr auto kRetryInterval = std::chrono::milliseconds(50);
constexpr auto kWidgetLimit = std::chrono::seconds(60);

struct Line {
    QString verb;
    QString name;
    QString rest;
};

Line Parse(const QString& text) {
    const QString trimmed = text.trimmed();
    const QString verb = trimmed.section(' ', 0, 0);
    const QString name = trimmed.section(' ', 1, 1);
    return {verb, name, trimmed.section(' ', 2)};
}

bool HasAncestors(const QWidget* widget, QStringList names) {
    for (const QWidget* parent = widget->parentWidget(); parent && !names.isEmpty();
         parent = parent->parentWidget()) {
        if (parent->objectName() == names.last())
            names.removeLast();
    }
    return names.isEmpty();
}

// The shown widget of that name, the one in the active window first.
QWidget* Find(const QString& path) {
    QStringList names = path.split('/');
    const QString name = names.takeLast();
    QWidget* found = nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        const bool named = widget->objectName() == name ||
                           (widget->objectName().isEmpty() && name == widget->metaObject()->className());
        if (!named || !widget->isVisible() || !HasAncestors(widget, names))
            continue;
        if (!found || widget->isActiveWindow())
            found = widget;
    }
    return found;
}

QWidget* Root(QWidget* widget) {
    while (widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

// Whether a modal window stands between a person and the widget: the latest modal window and the windows
// that it opened take the input, for the whole program or, if it is window-modal, for its own windows.
bool IsBehindModal(QWidget* widget) {
    QWidget* const modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    for (QWidget* window = widget->window(); window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (window == modal)
            return false;
    }
    return modal->windowModality() == Qt::ApplicationModal || Root(modal) == Root(widget);
}

// These act, as a person would; the others only look.
bool IsAction(const QString& verb) {
    return verb == "click" || verb == "double" || verb == "press" || verb == "type" || verb == "key";
}

void Mouse(QWidget* target, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void Click(QWidget* target, QPoint at, bool twice) {
    Mouse(target, QEvent::MouseButtonPress, at);
    Mouse(target, QEvent::MouseButtonRelease, at);
    if (!twice)
        return;
    Mouse(target, QEvent::MouseButtonDblClick, at);
    Mouse(target, QEvent::MouseButtonRelease, at);
}

// "2" is the third row, "0/1" the second row below the first; the rows on the way are opened.
QModelIndex ItemAt(QAbstractItemView& view, const QString& path) {
    QModelIndex item = view.rootIndex();
    for (const QString& row : path.split('/')) {
        if (auto* tree = qobject_cast<QTreeView*>(&view); tree && item.isValid())
            tree->expand(item);
        item = view.model()->index(row.toInt(), 0, item);
        if (!item.isValid())
            return {};
    }
    view.scrollTo(item);
    return item;
}

QString TextOf(QWidget* widget) {
    if (auto* box = qobject_cast<QMessageBox*>(widget))
        return box->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* box = qobject_cast<QComboBox*>(widget))
        return box->currentText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->text();
    return widget->windowTitle();
}

bool CanFill(const QWidget* widget, const QString& text) {
    const auto* box = qobject_cast<const QComboBox*>(widget);
    return qobject_cast<const QLineEdit*>(widget) || (box && (box->findText(text) >= 0 || box->isEditable()));
}

void Fill(QWidget* widget, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // As typed by hand: the edit is marked modified, and the typing ends as when the field is left.
        line->selectAll();
        line->insert(text);
        emit line->editingFinished();
    } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
        // As chosen by hand: a choice is announced as activated, even when it was the shown entry.
        if (const int item = box->findText(text); item >= 0) {
            box->setCurrentIndex(item);
            emit box->activated(item);
            emit box->textActivated(box->itemText(item));
        } else {
            box->setEditText(text);
        }
    }
}

// These only look, so they wait for the actions before them.
bool IsQuery(const QString& verb) {
    return verb == "text" || verb == "rect" || verb == "rows" || verb == "names";
}

class CommandReader : public QObject {
public:
    CommandReader() : QObject(qApp), notifier_(STDIN_FILENO, QSocketNotifier::Read, this) {
        connect(&notifier_, &QSocketNotifier::activated, this, &CommandReader::Read);
        retry_.setInterval(kRetryInterval);
        retry_.callOnTimeout(this, &CommandReader::Run);
    }

private:
    void Read() {
        char bytes[4096];
        const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0)
            return notifier_.setEnabled(false);
        buffer_.append(bytes, count);
        for (qsizetype end; (end = buffer_.indexOf('\n')) >= 0; buffer_.remove(0, end + 1))
            lines_.push_back(QString::fromUtf8(buffer_.left(end)));
        Run();
    }

    void Answer(const QString& text) {
        lines_.pop_front();
        started_.invalidate();
        std::fputs(qPrintable(text + '\n'), stdout);
        std::fflush(stdout);
    }

    // Takes the lines in order; one whose widget is not there yet is tried again.
    void Run() {
        while (!lines_.empty()) {
            if (!started_.isValid())
                started_.start();
            const Line line = Parse(lines_.front());
            if (actionsDue_ > 0 && IsQuery(line.verb))
                return retry_.start();
            if (line.verb == "names") {
                QStringList names;
                // A window without a name goes by its class, as it is found by it: so a box shows here.
                for (const QWidget* widget : QApplication::allWidgets()) {
                    const QString className = widget->metaObject()->className();
                    if (widget->isVisible() && !widget->objectName().isEmpty())
                        names << widget->objectName() + ':' + className;
                    else if (widget->isVisible() && widget->isWindow())
                        names << className + ':' + className;
                }
                Answer("ok " + names.join(' '));
                continue;
            }
            QWidget* widget = Find(line.name);
            const bool isBlocked = widget && IsAction(line.verb) && IsBehindModal(widget);
            const std::optional<QString> answer =
                widget && widget->isEnabled() && !isBlocked ? Do(line, widget) : std::optional<QString>();
            if (answer)
                Answer(*answer);
            else if (std::chrono::milliseconds(started_.elapsed()) < kWidgetLimit)
                return retry_.start();
            else if (isBlocked)
                Answer("error behind a modal window: " + lines_.front());
            else
                Answer("error no enabled widget or row for: " + lines_.front());
        }
        retry_.stop();
    }

    // Nothing while the widget lacks the row.
    std::optional<QString> Do(const Line& line, QWidget* widget) {
        const QPointer<QWidget> target(widget);
        const auto later = [&](std::function<void(QWidget*)> action) {
            ++actionsDue_;
            QTimer::singleShot(0, this, [this, target, action] {
                // The action may open a dialog, whose own loop takes the next lines.
                --actionsDue_;
                if (target)
                    action(target);
            });
            return std::optional<QString>("ok");
        };
        if (line.verb == "click" || line.verb == "double") {
            const bool twice = line.verb == "double";
            if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && !line.rest.isEmpty()) {
                const QModelIndex item = ItemAt(*view, line.rest);
                if (!item.isValid())
                    return std::nullopt;
                const QPoint at = view->visualRect(item).center();
                return later([at, twice](QWidget* shown) {
                    Click(static_cast<QAbstractItemView*>(shown)->viewport(), at, twice);
                });
            }
            if (qobject_cast<QAbstractButton*>(widget) && !twice)
                return later([](QWidget* button) { static_cast<QAbstractButton*>(button)->click(); });
            return later([twice](QWidget* shown) { Click(shown, shown->rect().center(), twice); });
        }
        if (line.verb == "press" || line.verb == "release") {
            const QEvent::Type type =
                line.verb == "press" ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease;
            return later([type](QWidget* shown) { Mouse(shown, type, shown->rect().center()); });
        }
        if (line.verb == "type") {
            if (!CanFill(widget, line.rest))
                return "error cannot type into " + line.name;
            return later([text = line.rest](QWidget* shown) { Fill(shown, text); });
        }
        if (line.verb == "key") {
            const QKeyCombination key = QKeySequence::fromString(line.rest)[0];
            if (key.key() == Qt::Key_unknown)
                return QString("error no key " + line.rest);
            return later([key](QWidget* shown) {
                QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
                QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
                QApplication::sendEvent(shown, &press);
                QApplication::sendEvent(shown, &release);
            });
        }
        if (line.verb == "text")
            return QString("ok " + TextOf(widget).simplified());
        if (line.verb == "rect") {
            const QPoint corner = widget->mapToGlobal(QPoint());
            return QString("ok %1 %2 %3 %4")
                .arg(corner.x())
                .arg(corner.y())
                .arg(widget->width())
                .arg(widget->height());
        }
        if (line.verb == "rows") {
            if (auto* view = qobject_cast<QAbstractItemView*>(widget))
                return QString("ok " + QString::number(view->model()->rowCount(view->rootIndex())));
            return QString("error no list " + line.name);
        }
        return QString("error no command " + line.verb);
    }

    QSocketNotifier notifier_;
    QTimer retry_;
    QByteArray buffer_;
    std::deque<QString> lines_;
    QElapsedTimer started_;
    int actionsDue_ = 0;  // answered, and not yet begun
};

}  // namespace

void AcceptCommandInput() {
    if (qEnvironmentVariableIsSet("KELVO_DRIVE"))
        new CommandReader;
}

}  // namespace kelvo
