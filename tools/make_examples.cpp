// Writes the example projects through the project writer:
//   make_examples DIR
#include <cstdio>
#include <functional>
#include <string>

#include "project/project_file.h"
#include "tools/circuit_gen.h"
#include "tools/examples.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_examples DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const auto& example : telvarin::gen::Examples()) {
    telvarin::Project project;
    if (example.BuildProject)
      example.BuildProject(project);
    else
      example.Build(project.Root);
    project.Root.TidyAll();  // dots and pin marks, as the editor keeps them
    try {
      telvarin::SaveProject(dir + "/" + example.File, project);
    } catch (const telvarin::FileError& e) {
      std::fprintf(stderr, "make_examples: %s\n", e.what());
      return 2;
    }
  }
  return 0;
}
