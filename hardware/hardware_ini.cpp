/*
 * Walks a circuit tree and lets every device with an interface write or read its own settings in
 * an IniFile section named "<circuit number>.<prefix><number>". Walk visits a circuit's own
 * devices first, then each macro's inner circuit. Every inner circuit takes the next value of one
 * counter shared by the whole walk, so circuits are numbered depth first from 1. Save and Load
 * wrap this write and read around one file.
 */
#include "hardware/hardware_ini.h"

#include <functional>

#include "core/bt_makro.h"
#include "core/schaltung.h"
#include "hardware/bt_hardware.h"

namespace telvarin::hw {

namespace {

using Visit = std::function<void(TBTHardware&, const std::string& section)>;

// Devices of a circuit in object order, then the macros' circuits, each
// macro taking the next number of the shared count.
void Walk(TPlatine& circuit, int number, int& counter, const Visit& visit) {
  for (const auto& o : circuit.Objects)
    if (auto* h = dynamic_cast<TBTHardware*>(o.get()); h && h->Interface())
      visit(*h, std::to_string(number) + "." + h->Prefix.str() + std::to_string(h->Number));
  for (const auto& o : circuit.Objects)
    if (o->IsMacro) {
      auto* m = static_cast<TMakro*>(o.get());
      // A macro without an inner circuit is skipped before the counter moves, so it takes no
      // number.
      if (!m->InnerCircuit()) continue;
      // Example: root is 1, its first macro's circuit 2, a macro nested in that one 3, and the
      // root's second macro 4.
      const int inner = ++counter;
      Walk(*m->InnerCircuit(), inner, counter, visit);
    }
}

void WalkAll(TPlatine& root, const Visit& visit) {
  int counter = 1;
  Walk(root, 1, counter, visit);
}

}  // namespace

void WriteHardwareIni(TPlatine& root, IniFile& file) {
  WalkAll(root, [&](TBTHardware& h, const std::string& s) { h.Interface()->WriteIni(file, s); });
}

void ReadHardwareIni(TPlatine& root, const IniFile& file) {
  WalkAll(root, [&](TBTHardware& h, const std::string& s) { h.Interface()->ReadIni(file, s); });
}

std::string SaveHardwareIni(TPlatine& root, const std::string& path) {
  IniFile f;
  WriteHardwareIni(root, f);
  std::string error;
  if (!f.SaveAs(path, &error)) return error.empty() ? "cannot write " + path : error;
  return {};
}

bool LoadHardwareIni(TPlatine& root, const std::string& path) {
  const IniFile f(path);
  if (!f.Loaded()) return false;
  ReadHardwareIni(root, f);
  return true;
}

}  // namespace telvarin::hw
