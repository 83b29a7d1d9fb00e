#pragma once

class QApplication;

namespace kelvo::quickviewx {

// True for the arguments that register or unregister the link handler, which needs no display.
bool IsRegistration(int argc, char** argv);
// Registers or unregisters the link handler, as the arguments say. Needs an application object, of any kind.
int RunRegistration();

// The program around the control: shows the viewer for a link.
int RunHost(QApplication& application);

}  // namespace kelvo::quickviewx
