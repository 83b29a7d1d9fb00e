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
}

void TSourceForm::Load(Done done) {
    counting_->Reload();
    done(Status::Ok());
}

}  // namespace kelvo
