#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "tests/support/Wait.h"
#include "ui/widgets/CommandInput.h"

namespace kelvo::test {
namespace {

// The program's own standard input and output, through pipes, as a driving test has them.
class DrivenStreams {
public:
    DrivenStreams() {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe2(out, O_NONBLOCK) != 0)
            qFatal("No pipes");
        std::fflush(stdout);
        savedIn_ = dup(STDIN_FILENO);
        savedOut_ = dup(STDOUT_FILENO);
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[0]);
        close(out[1]);
        writer_ = in[1];
        reader_ = out[0];
    }

    ~DrivenStreams() {
        std::fflush(stdout);
        close(writer_);
        dup2(savedIn_, STDIN_FILENO);
        dup2(savedOut_, STDOUT_FILENO);
        close(savedIn_);
        close(savedOut_);
        close(reader_);
    }

    void Send(const QByteArray& lines) const {
        if (write(writer_, lines.data(), lines.size()) != lines.size())
            qFatal("Cannot send");
    }

    // The answers so far, one a line.
    QStringList Answers() {
        char bytes[4096];
        for (ssize_t count; (count = read(reader_, bytes, sizeof bytes)) > 0;)
            answers_.append(bytes, count);
        return QString::fromUtf8(answers_).split('\n', Qt::SkipEmptyParts);
    }

private:
    int savedIn_;
    int savedOut_;
    int writer_;
    int reader_;
    QByteArray answers_;
};

TEST(CommandInput, ATypedChoiceThatOpensADialogLeavesTheNextLinesToTheDialog) {
    qputenv("KELVO_DRIVE", "1");
    DrivenStreams streams;
    AcceptCommandInput();

    QComboBox choice;
    choice.setObjectName("Choice");
    choice.addItems({"a", "b"});
    QObject::connect(&choice, &QComboBox::currentIndexChanged, &choice, [&choice] {
        QMessageBox::warning(&choice, "Warning", "Changed to " + choice.currentText());
    });
    choice.show();

    // Should the box stay, the test still comes to an end.
    QTimer::singleShot(10s, &choice, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    streams.Send("type Choice b\ntext QMessageBox\nkey QMessageBox Return\ntext Choice\n");
    EXPECT_TRUE(WaitFor([&] { return streams.Answers().size() >= 4; }));
    EXPECT_EQ(streams.Answers(), QStringList({"ok", "ok Changed to b", "ok", "ok b"}));
    EXPECT_FALSE(QApplication::activeModalWidget());
}

// A window that acts on a person's choice listens to `activated`, which comes for the shown entry too.
TEST(CommandInput, ATypedChoiceIsAnnouncedAsAPersonsChoiceIs) {
    qputenv("KELVO_DRIVE", "1");
    DrivenStreams streams;
    AcceptCommandInput();

    QComboBox choice;
    choice.setObjectName("Choice");
    choice.addItems({"a", "b"});
    QStringList chosen;
    QObject::connect(&choice, &QComboBox::activated, &choice,
                     [&](int item) { chosen.append(choice.itemText(item)); });
    choice.show();

    streams.Send("type Choice b\ntype Choice b\ntype Choice a\n");
    EXPECT_TRUE(WaitFor([&] { return chosen.size() >= 3; }));
    EXPECT_EQ(streams.Answers(), QStringList({"ok", "ok", "ok"}));
    EXPECT_EQ(chosen, QStringList({"b", "b", "a"}));
}

// A person cannot reach what a modal window blocks, and neither can the driver: it waits as for a hidden
// button. A window that the modal window opened, or one that it does not block, is reached at once.
TEST(CommandInput, AnActionWaitsForTheModalWindowInItsWay) {
    qputenv("KELVO_DRIVE", "1");
    DrivenStreams streams;
    AcceptCommandInput();

    enum class Place { BehindTheBox, InAnotherWindow, OpenedByTheBox };
    struct Case {
        Qt::WindowModality modality;
        Place place;
        bool reached;
    };
    const Case cases[] = {
        {Qt::ApplicationModal, Place::BehindTheBox, false},
        {Qt::ApplicationModal, Place::InAnotherWindow, false},
        {Qt::ApplicationModal, Place::OpenedByTheBox, true},
        {Qt::WindowModal, Place::BehindTheBox, false},
        {Qt::WindowModal, Place::InAnotherWindow, true},
    };
    int answered = 0;
    for (const Case& c : cases) {
        QWidget owner;
        QWidget other;
        for (QWidget* window : {&owner, &other})
            window->show();
        auto* box = new QMessageBox(QMessageBox::Warning, "Warning", "In the way", QMessageBox::Ok, &owner);
        box->setWindowModality(c.modality);
        box->show();
        QWidget* const window = c.place == Place::BehindTheBox      ? &owner
                                : c.place == Place::InAnotherWindow ? &other
                                                                    : new QWidget(box, Qt::Window);
        auto* button = new QPushButton("Target", window);
        button->setObjectName("Target");
        button->show();
        window->show();
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

        streams.Send("click Target\n");
        const int place = int(c.place);
        if (c.reached) {
            EXPECT_TRUE(WaitFor([&] { return clicks == 1; })) << place;
        } else {
            EXPECT_FALSE(WaitFor([&] { return clicks > 0; }, 500ms)) << place;
            delete box;
            EXPECT_TRUE(WaitFor([&] { return clicks == 1; })) << "once it is gone " << place;
        }
        ++answered;
        EXPECT_TRUE(WaitFor([&] { return streams.Answers().size() == answered; }));
    }
    EXPECT_EQ(streams.Answers(), QStringList(std::size(cases), "ok"));
}

// A window without a name, as a box, shows among the names by its class, so that a test can see that it
// is there, or is not; a widget without a name inside a window does not.
TEST(CommandInput, TheNamesTellAShownBoxThatHasNoName) {
    qputenv("KELVO_DRIVE", "1");
    DrivenStreams streams;
    AcceptCommandInput();

    QWidget owner;
    owner.setObjectName("Owner");
    new QPushButton("Unnamed", &owner);
    owner.show();
    auto* box = new QMessageBox(QMessageBox::Warning, "Warning", "Said", QMessageBox::Ok, &owner);
    box->setModal(false);
    box->show();
    streams.Send("names\n");
    ASSERT_TRUE(WaitFor([&] { return streams.Answers().size() == 1; }));
    const QStringList names = streams.Answers().value(0).split(' ');
    EXPECT_TRUE(names.contains("Owner:QWidget")) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains("QMessageBox:QMessageBox")) << names.join(' ').toStdString();
    EXPECT_FALSE(names.contains("QPushButton:QPushButton")) << names.join(' ').toStdString();
    delete box;
    streams.Send("names\n");
    ASSERT_TRUE(WaitFor([&] { return streams.Answers().size() == 2; }));
    EXPECT_FALSE(streams.Answers().value(1).contains("QMessageBox:"));
}

}  // namespace
}  // namespace kelvo::test
