#include "ui/reports/TSourceForm.h"

#include <QBoxLayout>

#include "ui/reports/CountingPage.h"
#include "ui/widgets/Translation.h"

namespace kelvo {

TSourceForm::TSourceForm(ReportDesk& desk, QWidget* parent)
    : SetupPage("SourceForm", "Image_Source", parent),
      pages_(Named<QTabWidget>("SourcePage")),
      counting_(Named<CountingPage>("IVSTab", desk)) {
    setWindowTitle("Source Detect");
    pages_->addTab(counting_, "Counting History Report");
    (new QVBoxLayout(MainGroupBox()))->addWidget(pages_);
    TranslateFormCaptions(this);
    if (desk.isRemote)
        pages_->setTabText(0, QString("(%1) %2").arg(UiText(Text::Server), pages_->tabText(0)));
}

void TSourceForm::Load(Done done) {
    counting_->Reload();
    done(Status::Ok());
}

}  // namespace kelvo
