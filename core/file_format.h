// What every stored circuit file shares: the five header bytes, reading and
// atomically writing whole files, the error that names the file, and
// importing a macro file into a sheet. The project layer (project/) adds
// the front panel on top.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/load_warnings.h"
#include "core/stream.h"

namespace telvarin {

class TMakro;
class TPlatine;

inline constexpr int kFormatVersion = 3;

// The five header bytes: edition 2, signature 0xBC3E, version, 0.
std::vector<uint8_t> FileHeader();
// Reads the five header bytes and answers the format version (byte 3).
int ReadFileHeader(TReader& r);

// A load or save that failed: the file and the reason (the reader's text).
class FileError : public std::runtime_error {
 public:
  FileError(std::string file, std::string reason)
      : std::runtime_error(file + ": " + reason), File(std::move(file)), Reason(std::move(reason)) {}
  std::string File;
  std::string Reason;
};

// The whole file; a FileError with the system's reason when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
// Written beside the target and renamed over it, so that a failed write
// never leaves a half file under the file's name.
void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

std::string WithMacroExtension(const std::string& path);

// Imports a macro file into a circuit: a new macro named after the file,
// placed on the sheet and selected.
// Settings changed on loading are added to warnings when given.
TMakro* ImportMacro(const std::string& path, TPlatine& into, std::vector<LoadWarning>* warnings = nullptr);

}  // namespace telvarin
