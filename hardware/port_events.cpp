/*
 * Routes port event handlers either to an installed sink or into one process-wide mutex-guarded
 * queue that the consumer drains in posting order. A second global holds the receiver of port
 * problem texts, and reports are dropped while none is set.
 */
#include "hardware/port_events.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace telvarin::hw {

namespace {

struct Queue {
  std::mutex lock;
  std::deque<std::function<void()>> pending;
  // The flag lets DrainPortEvents skip the lock when nothing is waiting.
  std::atomic<bool> any{false};
};

Queue& TheQueue() {
  static Queue q;
  return q;
}

// Atomic because event threads read it while the consumer may install or clear a sink.
std::atomic<PortEventSink*> g_sink{nullptr};
std::function<void(const std::string&)> g_problems;

}  // namespace

void SetPortEventSink(PortEventSink* sink) { g_sink = sink; }

void PostPortEvent(std::function<void()> handler) {
  if (PortEventSink* sink = g_sink.load()) {
    sink->Post(std::move(handler));
    return;
  }
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.pending.push_back(std::move(handler));
  q.any = true;
}

void DrainPortEvents() {
  Queue& q = TheQueue();
  if (!q.any.load(std::memory_order_acquire)) return;
  // Handlers run outside the lock on a swapped-out batch, so a handler can post again without
  // deadlock; such posts run on the next drain.
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> guard(q.lock);
    batch.swap(q.pending);
    q.any = false;
  }
  for (auto& h : batch) h();
}

void SetPortProblemReceiver(std::function<void(const std::string&)> receiver) { g_problems = std::move(receiver); }

void ReportPortProblem(const std::string& text) {
  if (g_problems) g_problems(text);
}

}  // namespace telvarin::hw
