// Real input events for end-to-end tests: the X server's test extension
// moves the pointer and presses buttons and keys, so events reach the
// application the way a person's do.
#pragma once

#include <QPoint>
#include <QWidget>

namespace telvarin::e2e {

class XInput {
 public:
  XInput();
  ~XInput();
  bool Ok() const { return display_ != nullptr; }

  void MoveTo(QPoint global);
  void Press(int button);    // 1 left, 3 right
  void Release(int button);
  void Click(QPoint global, int button = 1);
  // Key with optional Control held, by X key symbol name ("s", "Delete").
  void Key(const char* keysym, bool control = false);

 private:
  void Flush();
  void* display_ = nullptr;
};

// Processes events until the condition holds or the time runs out.
template <typename F>
bool WaitFor(F&& condition, int ms = 3000);

// The global position of a widget-local point.
inline QPoint Global(QWidget* w, QPoint local) { return w->mapToGlobal(local); }

}  // namespace telvarin::e2e

#include <QCoreApplication>
#include <QElapsedTimer>

namespace telvarin::e2e {
template <typename F>
bool WaitFor(F&& condition, int ms) {
  QElapsedTimer t;
  t.start();
  while (!condition()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}
}  // namespace telvarin::e2e
