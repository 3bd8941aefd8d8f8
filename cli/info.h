// The "info" listing: the objects of a circuit in drawing order, macros
// with their inner circuits nested.
#pragma once

#include <string>

#include "core/schaltung.h"

namespace telvarin::cli {

std::string InfoText(const TPlatine& root);
std::string InfoJson(const TPlatine& root);

}  // namespace telvarin::cli
