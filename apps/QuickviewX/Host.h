#pragma once

class QApplication;

namespace kelvo::quickviewx {

// The program around the control: registers the link handler, or shows the viewer for a link.
int RunHost(QApplication& application);

}  // namespace kelvo::quickviewx
