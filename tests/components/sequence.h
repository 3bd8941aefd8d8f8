// Step-by-step sequences for clocked components: a test source drives some
// inputs, the rest stay open (logic 1), and after every event the chosen
// outputs are compared with the expected levels.
//
// An event is a string:
//   "10 1:01"  set the driven inputs (in the order of Driven) to 1, 0, 1,
//              take one step, then expect the probed outputs to read 0, 1;
//   "t:1"      one 50 ms timer tick, then expect;
//   "R"        stop the run and start a new one (state is reset);
//   "1"        a step without a check.
// Blanks are ignored; they only group digits for the reader.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/circuit_fixture.h"

namespace telvarin::test {

struct SequenceCase {
  const char* Name;
  const char* Class;
  std::vector<int32_t> Driven;  // inputs fed by the test source, in event order
  std::vector<int32_t> Probed;  // outputs compared, in event order
  std::vector<std::string> Events;
  std::function<void(TIOBauteil&)> Setup = nullptr;
  int32_t InverterClock = -1;  // an input clocked by a self-looped inverter
};

inline void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.Name; }

inline std::string PrintCaseName(const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.Name; }

// n falling edges on a clock driven first, the other driven inputs at rest.
inline std::vector<std::string> Pulses(int n, const std::string& rest = "") {
  std::vector<std::string> events;
  for (int i = 0; i < n; ++i) {
    events.push_back("1" + rest);
    events.push_back("0" + rest);
  }
  return events;
}

inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

inline std::vector<std::string> Repeat(const std::string& event, int n) { return std::vector<std::string>(n, event); }

inline std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

inline void RunSequence(const SequenceCase& c) {
  CircuitFixture f;
  TTestSource* src = c.Driven.empty() ? nullptr : f.Source(static_cast<int32_t>(c.Driven.size()));
  // Placed before the component, so that the component sees each new clock
  // level in the step that makes it.
  TIOBauteil* clock = c.InverterClock >= 0 ? f.Add("TBTInverter") : nullptr;
  TIOBauteil* part = f.Add(c.Class);
  ASSERT_NE(part, nullptr);
  if (c.Setup) c.Setup(*part);
  for (size_t j = 0; j < c.Driven.size(); ++j) f.Wire(src, static_cast<int32_t>(j), part, c.Driven[j]);
  if (clock) {
    f.Wire(clock, 0, clock, 0);
    f.Wire(clock, 0, part, c.InverterClock);
  }
  f.Start();
  for (size_t k = 0; k < c.Events.size(); ++k) {
    const std::string event = WithoutBlanks(c.Events[k]);
    if (event == "R") {
      f.Stop();
      f.Start();
      continue;
    }
    const size_t colon = event.find(':');
    const std::string in = event.substr(0, colon);
    if (in == "t") {
      f.Tick();
    } else {
      ASSERT_EQ(in.size(), c.Driven.size()) << "event " << k << " \"" << c.Events[k] << "\"";
      for (size_t j = 0; j < in.size(); ++j) src->SetLogic(static_cast<int32_t>(j), in[j] == '1');
      f.Step();
    }
    if (colon == std::string::npos) continue;
    const std::string expected = event.substr(colon + 1);
    std::string actual;
    for (int32_t out : c.Probed) actual += CircuitFixture::High(part, out) ? '1' : '0';
    EXPECT_EQ(actual, expected) << "after event " << k << " \"" << c.Events[k] << "\"";
  }
}

// A class as registered: its prefix, help topic and pin labels.
struct ClassCase {
  const char* Class;
  const char* Prefix;  // German
  int Help;
  const char* Inputs;  // labels joined by blanks
  const char* Outputs;
};

inline void PrintTo(const ClassCase& c, std::ostream* os) { *os << c.Class; }

inline std::string Labels(const std::vector<TPin>& pins) {
  std::string s;
  for (const TPin& p : pins) s += (s.empty() ? "" : " ") + p.Label.str();
  return s;
}

inline void ExpectClassTexts(const ClassCase& c) {
  auto object = ClassRegistry::Instance().Create(c.Class);
  const auto& part = static_cast<const TIOBauteil&>(*object);
  EXPECT_EQ(part.Prefix.str(), c.Prefix);
  EXPECT_EQ(part.HelpContext, c.Help);
  EXPECT_EQ(Labels(part.InputPins), c.Inputs);
  EXPECT_EQ(Labels(part.OutputPins), c.Outputs);
}

}  // namespace telvarin::test
