// How port events reach the thread that runs the circuit. An event thread
// only posts; the handlers run where the consumer takes them. Headless, the
// run loop's thread drains the built-in queue (the hardware component does
// so in every step); the desktop installs a sink that posts each handler to
// its user-interface thread instead.
#pragma once

#include <functional>
#include <string>

namespace telvarin::hw {

class PortEventSink {
 public:
  virtual ~PortEventSink() = default;
  // Called on an event thread; must not run the handler there.
  virtual void Post(std::function<void()> handler) = 0;
};

// nullptr restores the built-in queue. Not owned.
void SetPortEventSink(PortEventSink* sink);
// Hands a handler to the consumer (from any thread).
void PostPortEvent(std::function<void()> handler);
// Runs the handlers waiting in the built-in queue, in order. Costs one
// atomic load when none waits.
void DrainPortEvents();

// Device problems that the run does not stop for (a missing or busy port):
// the headless runner prints them, the desktop may show them. Without a
// receiver they are dropped, as nothing is reported while running.
void SetPortProblemReceiver(std::function<void(const std::string&)> receiver);
void ReportPortProblem(const std::string& text);

}  // namespace telvarin::hw
