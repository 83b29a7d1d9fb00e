#include "ui/setup/about/TProductINFO.h"

#include <QFormLayout>
#include <QUrl>

#include "ui/widgets/Controls.h"
#include "ui/widgets/FlatButtons.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/Translation.h"

namespace kelvo {
namespace {

constexpr int kWidth = 380;

QLabel* WebLabel(const QString& address) {
    auto* label = Named<TStaticText>("WebLabel", address);
    const QUrl url(address.startsWith("www.") ? "http://" + address : address, QUrl::StrictMode);
    if (url.isValid() && (url.scheme() == "http" || url.scheme() == "https")) {
        label->setTextFormat(Qt::RichText);
        label->setText(QString("<a href=\"%1\">%2</a>")
                           .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), address.toHtmlEscaped()));
        label->setOpenExternalLinks(true);
    }
    return label;
}

}  // namespace

TProductINFO::TProductINFO(const AboutTexts& about, QWidget* parent) : QDialog(parent) {
    setObjectName("ProductINFO");
    setWindowTitle("About");
    setPalette(LightPalette());
    TranslateControl(this);

    auto* facts = new QFormLayout;
    facts->setHorizontalSpacing(24);
    const std::pair<Text, QString> rows[] = {{Text::ProductName, about.ProductName},
                                             {Text::Type, about.Type},
                                             {Text::Version, about.Version},
                                             {Text::Company, about.Company}};
    for (const auto& [caption, value] : rows) {
        if (!value.isEmpty())
            facts->addRow(new TLabel(UiText(caption)), new TStaticText(value));
    }
    if (!about.WebSite.isEmpty())
        facts->addRow(new TLabel(Translate("WebSite")), WebLabel(about.WebSite));

    auto* summary = Named<TStaticText>("SummaryText", about.Summary);
    summary->setWordWrap(true);
    auto* information = new QGroupBox(Translate("Information"));
    information->setMinimumWidth(kWidth);
    (new QVBoxLayout(information))->addWidget(summary);

    auto* ok = Named<TFlatBitBtn>("AboutBitBtnOK", UiText(Text::Ok));
    SetHint(ok, Text::Ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(14);
    column->addLayout(facts);
    column->addWidget(information);
    column->addWidget(new ButtonBay({ok}), 0, Qt::AlignRight);
    ok->setDefault(true);
}

}  // namespace kelvo
