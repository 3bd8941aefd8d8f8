/*
 * Reads and writes whole circuit files and imports macro files. ReadWholeFile and
 * WriteFileAtomically turn system failures into a FileError carrying strerror's text. ImportMacro
 * reads the bytes, takes the version from the header, builds the macro through BuildMacro and
 * turns a StreamError into a FileError naming the path.
 */
#include "core/file_format.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/bt_makro.h"
#include "core/schaltung.h"

namespace telvarin {

std::vector<uint8_t> FileHeader() { return {2, 0x3E, 0xBC, static_cast<uint8_t>(kFormatVersion), 0}; }

int ReadFileHeader(TReader& r) {
  // Not validated: only the version byte is used.
  uint8_t header[5];
  r.Read(header, sizeof header);
  return header[3];
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError(path, std::strerror(errno));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw FileError(path, std::strerror(errno));
  return bytes;
}

void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temp = path + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) throw FileError(path, std::strerror(errno));
  // ok needs every byte written, flushed and synced to disk before the rename, so the rename only
  // puts a complete file under the name.
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
                  fsync(fileno(f)) == 0;
  // errno is kept before fclose can change it; when the write succeeded but the rename failed, the
  // rename's own errno is used instead.
  const int err = errno;
  std::fclose(f);
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    const int e = ok ? errno : err;
    std::remove(temp.c_str());
    throw FileError(path, std::strerror(e));
  }
}

std::string WithMacroExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // A dot before the last '/' belongs to a folder: "v1.2/net" gives "v1.2/net.mak", while
  // "a/b.dat" gives "a/b.mak".
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".mak";
  return path.substr(0, dot) + ".mak";
}

TMakro* ImportMacro(const std::string& path, TPlatine& into, std::vector<LoadWarning>* warnings) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  try {
    TReader r(bytes);
    const int version = ReadFileHeader(r);
    TMakro* macro = BuildMacro(nullptr, r, &path, version, into);
    if (warnings) warnings->insert(warnings->end(), r.Warnings().List().begin(), r.Warnings().List().end());
    into.SelectAll(false);
    macro->SetSelected(true);
    return macro;
  } catch (const StreamError& e) {
    throw FileError(path, e.what());
  }
}

}  // namespace telvarin
