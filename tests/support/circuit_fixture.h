// Small circuits for tests: place components, wire them, drive inputs from
// a test source, step, read outputs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/grundbt.h"
#include "project/project_file.h"
#include "core/runner.h"

namespace telvarin::test {

// A component of the tests only: its outputs carry whatever the test sets.
// Logic outputs write with SetOutput, analog ones with SetAnalogOutput.
class TTestSource : public TGrundBT {
 public:
  TTestSource();
  const char* ClassName() const override { return "TTestSource"; }
  PinCounts RunnablePinCounts(PinCounts stored) const override { return {0, stored.Outputs}; }
  void Calculate() override;
  void ResetState() override { Calculate(); }
  void SetLogic(int32_t output, bool high);
  void SetAnalog(int32_t output, Value v);

 private:
  std::vector<Value> values_;
  std::vector<bool> analog_;
};

class CircuitFixture {
 public:
  CircuitFixture();
  ~CircuitFixture();

  TPlatine& Root() { return project_.Root; }
  Project& GetProject() { return project_; }

  // Places a registered class; components are laid out left to right.
  TIOBauteil* Add(const std::string& className);
  template <typename T>
  T* AddAs(const std::string& className) {
    return dynamic_cast<T*>(Add(className));
  }
  // A source with n outputs, placed first in drawing order so that what
  // the test sets is seen in the same step.
  TTestSource* Source(int32_t outputs);
  // A wire from an output to an input.
  void Wire(TIOBauteil* from, int32_t output, TIOBauteil* to, int32_t input);

  // Prepares the run (as Start does) and sets Running.
  void Start();
  // One step of the root circuit; with tick, a 50 ms timer tick after it.
  void Step(int count = 1);
  void Tick(int count = 1);
  void Stop();
  bool Running() const { return runner_.IsRunning(); }
  // Steps like Step and answers how many were done (fewer when the run
  // was stopped from inside).
  uint64_t StepsDone(int count) { return runner_.Loop(static_cast<uint64_t>(count)); }

  static bool High(const TIOBauteil* c, int32_t output) { return c->OutputValue(output) >= kThreshold; }
  static Value Val(const TIOBauteil* c, int32_t output) { return c->OutputValue(output); }

 private:
  Project project_;
  SimulationRunner runner_{project_.Root};
  int32_t nextX_ = 400;
};

// Saves a project to bytes and loads it into a fresh one.
std::unique_ptr<Project> RoundTrip(const Project& project);

}  // namespace telvarin::test
