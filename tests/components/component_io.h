// Helpers for the tests of components that store settings and touch files:
// a dialog host that answers as the test says, a temporary folder, and a
// component's own stored fields (what follows its pin record).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/dialog_seam.h"
#include "core/iobt.h"
#include "core/registry.h"
#include "core/stream.h"

namespace telvarin::test {

class AnsweringHost : public DialogHost {
 public:
  AnsweringHost() { SetDialogHost(this); }
  ~AnsweringHost() override { SetDialogHost(nullptr); }
  std::function<bool(DialogModel&)> Answer;
  bool Execute(DialogModel& m) override { return Answer(m); }
};

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "telvarin-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes a component writes after its pin record.
inline std::vector<uint8_t> OwnFields(const TIOBauteil& c) {
  TWriter all, base;
  c.SaveData(all);
  c.TIOBauteil::SaveData(base);
  return std::vector<uint8_t>(all.Bytes().begin() + static_cast<std::ptrdiff_t>(base.Size()), all.Bytes().end());
}

// Saves a component and loads the record into a new one of its class.
template <typename T>
std::unique_ptr<T> Reload(const T& c, int version = 3) {
  TWriter w;
  c.SaveData(w);
  auto copy = std::unique_ptr<T>(static_cast<T*>(ClassRegistry::Instance().Create(c.ClassName()).release()));
  TReader r(w.Bytes());
  copy->LoadData(r, version);
  EXPECT_TRUE(r.AtEnd());
  return copy;
}

}  // namespace telvarin::test
