#pragma once

#include "core/reports/ReportSource.h"
#include "core/site/Site.h"

namespace kelvo {

// What a program gives its report window. It outlives the window, which is made for each visit.
struct ReportDesk {
    Site& site;
    ReportSource& source;
    bool offersExport = false;
    bool showsResources = false;  // this computer's load comes first
    bool isRemote = false;        // the recorder's reports are marked "(Server)"
    int channel = 0;              // that was chosen last
};

}  // namespace kelvo
