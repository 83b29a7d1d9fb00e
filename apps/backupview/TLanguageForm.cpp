#include "apps/backupview/TLanguageForm.h"

#include "apps/backupview/Languages.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Theme.h"

namespace kelvo::backupview {
namespace {

constexpr QSize kWindowSize{288, 196};
constexpr int kMargin = 16;
constexpr int kTextHeight = 19;
constexpr int kButtonHeight = 49;

}  // namespace

TLanguageForm::TLanguageForm() : QWidget(nullptr, Qt::Dialog) {
    setObjectName("LanguageForm");
    setWindowTitle("Language");
    setPalette(LightPalette());
    setFixedSize(kWindowSize);
    QFont large = font();
    large.setPixelSize(kTextHeight);
    setFont(large);

    auto* languages = Named<QComboBox>("CbLanguage");
    for (const auto& [name, code] : LanguageCodes)
        languages->addItem(name, code);
    languages->setMaxVisibleItems(languages->count());
    languages->setCurrentIndex(languages->findData(kEnglishCode));
    auto* label = Named<TLabel>("Label1", "Language Setting:");
    label->setBuddy(languages);

    auto* ok = Named<QPushButton>("ButtonOK", "OK");
    auto* cancel = Named<QPushButton>("ButtonCancel", "Cancel");
    connect(ok, &QPushButton::clicked, this, [=, this] { Choose(languages->currentData().toString()); });
    connect(cancel, &QPushButton::clicked, this, [this] { Choose(kEnglishCode); });
    ok->setDefault(true);
    ok->setShortcut(Qt::Key_Return);
    PressOnEscape(this, cancel);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {ok, cancel}) {
        button->setFixedHeight(kButtonHeight);
        buttons->addWidget(button);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins() + kMargin);
    column->setSpacing(kMargin);
    column->addWidget(label);
    column->addWidget(languages);
    column->addLayout(buttons);
}

void TLanguageForm::Choose(const QString& code) {
    hide();
    emit LanguageChosen(code);
}

}  // namespace kelvo::backupview
