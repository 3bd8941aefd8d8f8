// Building circuits in code: placing components by class name and wiring
// outputs to inputs. Used by the example and benchmark generators and by
// tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/schaltung.h"

namespace telvarin::gen {

// Creates a registered class at (x, y) and adds it to the sheet (deselected).
TIOBauteil* Place(TPlatine& sheet, const std::string& className, int32_t x, int32_t y);

// A single straight segment from an output tip to an input tip. Nets only
// join at end points, so this is a connection like any drawn wire.
TSegment* Link(TPlatine& sheet, TIOBauteil* from, int32_t output, TIOBauteil* to, int32_t input);

// A drawn-looking wire from an output to an input: horizontal, vertical,
// horizontal, turning at x = column. Distinct columns keep wires apart.
void Route(TPlatine& sheet, TIOBauteil* from, int32_t output, TIOBauteil* to, int32_t input, int32_t column);

// An input a net leads to.
struct Target {
  TIOBauteil* To;
  int32_t Input;
};

// Wires an output to its inputs the way a user draws them: along the
// output's row to a column, along the column, and along each input's row to
// the input. The column is the first from `column` on, in steps of `step`,
// where the new wires touch no wire and no pin of another net. Returns the
// column taken.
int32_t RouteNet(TPlatine& sheet, TIOBauteil* from, int32_t output, const std::vector<Target>& targets,
                 int32_t column, int32_t step = 10);

// An output fed back to an input of the same component: out to the right,
// down below the body, back to the left and up to the input.
void RouteLoop(TPlatine& sheet, TIOBauteil* c, int32_t output, int32_t input);

// The benchmark circuit: a self-looped inverter as clock, then a chain of
// gates alternating EXOR and AND; each gate's first input is the previous
// gate, its second a pseudo-random earlier gate. Returns the gates in order
// (the inverter first). routed: wires as three segments instead of one.
std::vector<TIOBauteil*> BuildGateChain(TPlatine& sheet, int gates, uint32_t seed, bool routed = false);

// The same chain split over nested macros: the root holds the clock and the
// first gates and a macro, which holds the next gates and a macro, and so
// on, levels deep. The chain enters each macro through a macro pin; second
// inputs come from earlier gates of the same level. With macros false the
// same circuit is built flat on the one sheet.
std::vector<TIOBauteil*> BuildNestedGateChain(TPlatine& sheet, int gates, int levels, uint32_t seed,
                                              bool macros = true);

// A straight wire piece between two points (no tidying).
TSegment* Wire(TPlatine& sheet, Point a, Point b);

// A ring of an odd number of inverters: an oscillator.
std::vector<TIOBauteil*> BuildInverterRing(TPlatine& sheet, int inverters);

}  // namespace telvarin::gen
