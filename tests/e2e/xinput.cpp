/*
 * Sends input through the X server's test extension for end-to-end tests. The constructor opens
 * the default display and the destructor closes it, and Ok reports whether the display opened.
 * After each move, press, release or key sequence, Flush runs, so the application has handled the
 * events before the test checks anything. Click is a move, a press and a release, in that order.
 */
#include "tests/e2e/xinput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <QCoreApplication>

namespace telvarin::e2e {

namespace {
Display* D(void* p) { return static_cast<Display*>(p); }
}  // namespace

XInput::XInput() { display_ = XOpenDisplay(nullptr); }

XInput::~XInput() {
  if (display_) XCloseDisplay(D(display_));
}

void XInput::Flush() {
  XFlush(D(display_));
  // XSync waits until the server has handled the fake events, and the ten passes of at most 10 ms
  // each then deliver what the server sent back.
  XSync(D(display_), False);
  // Let the application see what the server sent it.
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void XInput::MoveTo(QPoint g) {
  XTestFakeMotionEvent(D(display_), -1, g.x(), g.y(), CurrentTime);
  Flush();
}

void XInput::Press(int button) {
  XTestFakeButtonEvent(D(display_), static_cast<unsigned>(button), True, CurrentTime);
  Flush();
}

void XInput::Release(int button) {
  XTestFakeButtonEvent(D(display_), static_cast<unsigned>(button), False, CurrentTime);
  Flush();
}

void XInput::Click(QPoint g, int button) {
  MoveTo(g);
  Press(button);
  Release(button);
}

void XInput::Key(const char* keysym, bool control) {
  Display* d = D(display_);
  const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L);
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysym));
  // Control goes down before the key and up after it, so the key arrives with Control held.
  if (control) XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (control) XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
  Flush();
}

}  // namespace telvarin::e2e
