// Writes the palette libraries from the class registry:
//   make_bib DIR
// One ".bib" file per library of the palette's table, holding one object of
// every class offered in it (none yet for libraries whose components do not
// exist). A class offered in a library the table does not know is an error.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/bibo.h"
#include "core/registry.h"
#include "core/stream.h"

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Replaces the file only when its bytes change, so that an unchanged
// library keeps its time stamp.
bool WriteIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in && std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}) == bytes) return true;
  }
  const fs::path temp = path.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace telvarin;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bib DIR\n");
    return 2;
  }
  const fs::path dir = argv[1];
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "make_bib: %s: %s\n", dir.c_str(), ec.message().c_str());
    return 2;
  }

  // The registry's libraries by file name without regard to case, as the
  // palette opens them.
  const ClassRegistry& registry = ClassRegistry::Instance();
  std::map<std::string, std::vector<std::string>> classes;
  for (const std::string& library : registry.Libraries())
    for (const std::string& name : registry.NamesInLibrary(library)) classes[Lower(library)].push_back(name);

  int status = 0;
  const std::vector<std::string> files = LibraryFiles();
  for (const auto& [library, names] : classes) {
    bool known = false;
    for (const std::string& f : files) known = known || Lower(f) == library;
    if (!known) {
      std::fprintf(stderr, "make_bib: library %s of %s is not in the palette's table\n", library.c_str(),
                   names.front().c_str());
      status = 2;
    }
  }
  for (const std::string& file : files) {
    const auto it = classes.find(Lower(file));
    try {
      const std::vector<uint8_t> bytes = LibraryFileBytes(it == classes.end() ? std::vector<std::string>{} : it->second);
      if (!WriteIfChanged(dir / file, bytes)) {
        std::fprintf(stderr, "make_bib: cannot write %s\n", (dir / file).c_str());
        status = 2;
      }
    } catch (const StreamError& e) {
      std::fprintf(stderr, "make_bib: %s: %s\n", file.c_str(), e.what());
      status = 2;
    }
  }
  return status;
}
