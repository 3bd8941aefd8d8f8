/*
 * Keeps one list of class entries, each with a factory and an optional palette library, and
 * indexes it two ways: exact names in index_ and upper-cased device names in caseless_. Find
 * consults the caseless map first, and Create, Contains and Register all go through Find. The
 * listing methods walk entries_, so they report names in registration order.
 */
#include "core/registry.h"

#include <algorithm>

#include "core/bt_makro.h"
#include "core/bt_pin.h"
#include "core/grundbt.h"
#include "core/segment.h"
#include "core/stream.h"
#include "core/text.h"

namespace telvarin {

ClassRegistry& ClassRegistry::Instance() {
  // The function-local static is built on first use, so it exists before any RegisterClass object
  // registers into it, whatever the order in which files are initialised.
  static ClassRegistry registry;
  return registry;
}

ClassRegistry::ClassRegistry() {
  // The base classes and the sheet's own objects; components register
  // themselves next to their classes.
  auto add = [this](auto tag, const char* library = "") {
    using T = typename decltype(tag)::type;
    // An instance is constructed only to read its class name; the factory makes the real objects.
    Register(T().ClassName(), [] { return std::make_unique<T>(); }, library);
  };
  add(std::type_identity<TBauteil>{});
  add(std::type_identity<TIOBauteil>{});
  add(std::type_identity<TSegment>{});
  add(std::type_identity<TGrundBT>{});
  add(std::type_identity<TText>{});
  add(std::type_identity<TMakro>{});
  // Only TBTPin is offered in a palette library; the other classes get an empty library and appear
  // in no library listing.
  add(std::type_identity<TBTPin>{}, "diverses.bib");
}

namespace {

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

}  // namespace

const ClassRegistry::Entry* ClassRegistry::Find(std::string_view name) const {
  // The upper-casing is skipped while no caseless name is registered.
  if (!caseless_.empty())
    if (const auto c = caseless_.find(Upper(name)); c != caseless_.end()) return &entries_[c->second];
  const auto it = index_.find(std::string(name));
  return it == index_.end() ? nullptr : &entries_[it->second];
}

void ClassRegistry::Register(std::string name, Factory factory, std::string library) {
  // A name already known, exactly or without regard to case, keeps its first entry, and the new
  // factory is dropped silently.
  if (Find(name)) return;
  index_.emplace(name, entries_.size());
  entries_.push_back({std::move(name), std::move(factory), std::move(library)});
}

void ClassRegistry::RegisterCaseless(std::string name, Factory factory, std::string library) {
  const std::string key = Upper(name);
  // Only the caseless map is checked, so a device name can sit next to an exact entry of the same
  // spelling; Find then returns the device.
  if (caseless_.count(key)) return;
  caseless_.emplace(key, entries_.size());
  entries_.push_back({std::move(name), std::move(factory), std::move(library), true});
}

bool ClassRegistry::Contains(std::string_view name) const { return Find(name) != nullptr; }

std::unique_ptr<TBauteil> ClassRegistry::Create(std::string_view name) const {
  const Entry* e = Find(name);
  if (!e) throw StreamError(ClassNotFoundMessage(name));
  return e->Create();
}

std::vector<std::string> ClassRegistry::Names() const {
  std::vector<std::string> names;
  for (const Entry& e : entries_)
    if (!e.Caseless) names.push_back(e.Name);
  return names;
}

std::vector<std::string> ClassRegistry::DeviceNames() const {
  std::vector<std::string> names;
  for (const Entry& e : entries_)
    if (e.Caseless) names.push_back(e.Name);
  return names;
}

std::vector<std::string> ClassRegistry::NamesInLibrary(std::string_view library) const {
  std::vector<std::string> names;
  for (const Entry& e : entries_)
    if (!library.empty() && e.Library == library) names.push_back(e.Name);
  return names;
}

std::vector<std::string> ClassRegistry::Libraries() const {
  std::vector<std::string> out;
  for (const Entry& e : entries_)
    if (!e.Library.empty() && std::find(out.begin(), out.end(), e.Library) == out.end()) out.push_back(e.Library);
  return out;
}

}  // namespace telvarin
