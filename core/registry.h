// The class registry: every class that can stand in a circuit stream is
// registered under its class name and created from the stored name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/bauteil.h"

namespace telvarin {

class ClassRegistry {
 public:
  using Factory = std::function<std::unique_ptr<TBauteil>()>;

  static ClassRegistry& Instance();

  // library: the palette library file the class is offered in ("gatter.bib"),
  // or empty for classes the palette does not offer.
  void Register(std::string name, Factory factory, std::string library = {});
  // A name matched without regard to case and before the exact names (the
  // hardware device names, which older files store in any case).
  void RegisterCaseless(std::string name, Factory factory, std::string library = {});
  bool Contains(std::string_view name) const;
  // Creates an instance; an unknown name raises "Klasse %s nicht gefunden".
  std::unique_ptr<TBauteil> Create(std::string_view name) const;
  // Every class registered by its own name, in registration order (the
  // hardware device names registered without regard to case are not
  // among them: see DeviceNames).
  std::vector<std::string> Names() const;
  // The names registered without regard to case.
  std::vector<std::string> DeviceNames() const;
  // The classes offered in a palette library, in registration order (the
  // device names among them).
  std::vector<std::string> NamesInLibrary(std::string_view library) const;
  // Every palette library some class is offered in.
  std::vector<std::string> Libraries() const;

 private:
  ClassRegistry();
  struct Entry {
    std::string Name;
    Factory Create;
    std::string Library;
    bool Caseless = false;
  };
  const Entry* Find(std::string_view name) const;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
  std::unordered_map<std::string, std::size_t> caseless_;  // upper-case name
};

// Registers T under the name its ClassName() returns, offered in the given
// palette library. Used as a namespace-scope object next to the class:
// `static const RegisterClass<TBTAnd> reg("gatter.bib");`
template <typename T>
struct RegisterClass {
  explicit RegisterClass(const char* library = "") {
    ClassRegistry::Instance().Register(T().ClassName(), [] { return std::make_unique<T>(); }, library);
  }
};

}  // namespace telvarin
