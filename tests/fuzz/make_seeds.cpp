// Writes the generated seed circuits of the fuzz targets into a folder:
//   make_seeds DIR
// DIR/project and DIR/macro get project and macro files, DIR/clipboard
// circuit streams as the clipboard and the palette hold them.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/bt_makro.h"
#include "project/project_file.h"
#include "core/registry.h"
#include "tools/circuit_gen.h"

using namespace telvarin;

namespace {

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void Circuits(const std::string& name, Project& p, const std::filesystem::path& dir) {
  Write(dir / "project" / (name + ".prj"), SaveProjectBytes(p));
  TWriter clip, lib;
  clip.WriteByte(0);
  p.Root.SaveCircuit(clip, false, false);
  lib.WriteByte(1);
  p.Root.SaveCircuit(lib, false, true);
  Write(dir / "clipboard" / (name + ".clip"), clip.Take());
  Write(dir / "clipboard" / (name + ".bib"), lib.Take());
  for (const auto& o : p.Root.Objects)
    if (o->IsMacro) {
      const auto& m = static_cast<const TMakro&>(*o);
      Write(dir / "macro" / (name + ".mak"), SaveMacroBytes(*m.InnerCircuit(), *m.Page, p.Panel));
      break;
    }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  for (const char* sub : {"project", "macro", "clipboard"}) std::filesystem::create_directories(dir / sub);

  // Every registered class once, in rows.
  {
    Project p;
    int32_t k = 0;
    for (const std::string& name : ClassRegistry::Instance().Names()) {
      auto probe = ClassRegistry::Instance().Create(name);
      if (!probe->HasPins || probe->IsMacro || std::string(probe->ClassName()) != name) continue;
      gen::Place(p.Root, name, 400 * (k % 10), 600 * (k / 10));
      ++k;
    }
    Circuits("every_class", p, dir);
  }
  {
    Project p;
    gen::BuildNestedGateChain(p.Root, 24, 3, 5);
    Circuits("nested_macros", p, dir);
  }
  {
    Project p;
    gen::BuildGateChain(p.Root, 16, 9, true);
    gen::BuildInverterRing(p.Root, 3);
    Circuits("gate_chain", p, dir);
  }
  return 0;
}
