#pragma once

namespace kelvo {

// With $KELVO_DRIVE set, the program also takes its input as lines on standard input, so that a test
// can drive the real program the way a person would. Each line names a visible widget by its
// objectName, or an unnamed one by its class ("QMessageBox"), optionally below its ancestors' names
// ("ConnectServerForm/EditName"). It waits up to a minute for that widget to be shown and enabled, for the
// row it names, and for an action also for no modal window to stand in its way, then answers with one
// line, "ok ..." or "error ...":
//
//   click NAME [ROW]    clicks a button, the middle of another widget, or that row of a list or tree:
//                       "2" is the third row, "0/1" the second one below the first
//   double NAME [ROW]   double-clicks the same
//   press NAME          presses the mouse button on the middle of a widget, and holds it
//   release NAME        lets it go there, also behind a window that opened meanwhile: the button holds
//                       the mouse
//   type NAME TEXT      fills in a line, or chooses that text of a combo box
//   key NAME KEY        presses a key in the widget: Return, Escape, Space, Ctrl+A, ...
//   text NAME           answers with the widget's text or the window's title
//   rect NAME           answers with the widget's place on the screen: x y width height
//   rows NAME           answers with the number of rows of a list or table
//   names               answers with the names of all visible widgets, and of each visible window that
//                       has none its class twice, as "QMessageBox:QMessageBox"
//
// An action answers before it happens, since it may open a dialog that waits for the next line; a question
// about what is shown waits until the actions before it have begun.
// Does nothing without the variable. Call it once, after making the application.
void AcceptCommandInput();

}  // namespace kelvo
