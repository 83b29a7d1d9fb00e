#include "ui/setup/about/TLogFileReader.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QScrollBar>

#include "core/platform/Files.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

struct Log {
    const char* name;
    Text missing;
    Text end;
};

constexpr Log kLogs[] = {
    {"System", Text::SystemLogFileNotExist, Text::SystemLogEnd},
    {"Sensor", Text::SensorLogFileNotExist, Text::SensorLogEnd},
    {"Motion", Text::MotionLogFileNotExist, Text::MotionLogEnd},
    {"User", Text::UserLogFileNotExist, Text::UserLogEnd},
};

QString ReadLog(const QString& folder, const Log& log) {
    const std::optional<QByteArray> content = ReadFile(folder + '/' + log.name + ".log");
    if (!content)
        return UiText(log.missing);
    const QString lines = QString::fromUtf8(*content).remove('\r').trimmed();
    return lines + '\n' + UiText(log.end);
}

}  // namespace

TLogFileReader::TLogFileReader(QString folder, QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)) {
    setObjectName("LogFileReader");
    setWindowTitle("Log File Reader");
    setPalette(LightPalette());
    resize(900, 560);

    auto* grid = new QGridLayout(this);
    for (const Log& log : kLogs) {
        auto* memo = new QPlainTextEdit;
        memo->setObjectName(QString(log.name) + "Log");
        memo->setReadOnly(true);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        auto* group = new QGroupBox(QString(log.name) + " log");
        (new QVBoxLayout(group))->addWidget(memo);
        grid->addWidget(group, int(memos_.size() / 2), int(memos_.size() % 2));
        memos_ << memo;
    }
    TranslateFormCaptions(this);
}

void TLogFileReader::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    work_.Cancel();
    for (qsizetype index = 0; index < memos_.size(); ++index) {
        QPlainTextEdit* memo = memos_[index];
        memo->setPlainText(UiText(Text::Loading));
        work_.Run([=, this] { return ReadLog(folder_, kLogs[index]); },
                  [memo](const QString& text) {
                      memo->setPlainText(text);
                      memo->verticalScrollBar()->triggerAction(QScrollBar::SliderToMaximum);
                  });
    }
}

}  // namespace kelvo
