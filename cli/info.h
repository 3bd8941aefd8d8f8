// The "info" listing: the objects of a circuit in drawing order, macros
// with their inner circuits nested; for each component its display name,
// its pins with labels, what drives each input and what each output drives,
// and its settings.
#pragma once

#include <string>

#include "core/schaltung.h"

namespace telvarin::cli {

// Both prepare the circuit's nets (no run).
std::string InfoText(TPlatine& root);
std::string InfoJson(TPlatine& root);

}  // namespace telvarin::cli
