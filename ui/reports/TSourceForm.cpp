#include "ui/reports/TSourceForm.h"

#include <QBoxLayout>

#include "ui/reports/BitRatePage.h"
#include "ui/reports/CountingPage.h"
#include "ui/reports/ResourcePage.h"
#include "ui/widgets/Translation.h"

namespace kelvo {

TSourceForm::TSourceForm(ReportDesk& desk, QWidget* parent)
    : SetupPage("SourceForm", "Image_Source", parent),
      pages_(Named<QTabWidget>("SourcePage")),
      counting_(Named<CountingPage>("IVSTab", desk)) {
    setWindowTitle("Source Detect");
    QWidget* serverLoad = nullptr;
    if (desk.showsResources)
        pages_->addTab(Named<ResourcePage>("RealTimeTab", desk.site), "System Resource Report");
    if (desk.showsResources && desk.source.TellsServerLoad()) {
        serverLoad = Named<ResourcePage>("S_RealTimeTab", desk.site, &desk.source);
        pages_->addTab(serverLoad, "System Resource Report");
    }
    if (desk.source.TellsBitRateHistory()) {
        bitRates_ = Named<BitRatePage>("BitRateTab", desk);
        pages_->addTab(bitRates_, "BitRate History Report");
    }
    pages_->addTab(counting_, "Counting History Report");
    (new QVBoxLayout(MainGroupBox()))->addWidget(pages_);
    TranslateFormCaptions(this);
    if (!desk.isRemote)
        return;
    // Which computer a page tells of.
    for (int page = 0; page < pages_->count(); ++page) {
        QWidget* shown = pages_->widget(page);
        const bool isServers = shown == counting_ || shown == serverLoad || shown == bitRates_;
        const Text where = isServers ? Text::Server : Text::Local;
        pages_->setTabText(page, QString("(%1) %2").arg(UiText(where), pages_->tabText(page)));
    }
}

void TSourceForm::Enter(Done done) {
    counting_->Reload();
    if (bitRates_)
        bitRates_->Reload();
    done(Status::Ok());
}

}  // namespace kelvo
