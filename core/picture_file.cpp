/*
 * Loads picture files into shared byte buffers keyed by a hash of their contents. Existence, kind
 * and size are checked before any byte is read. When a size reader was installed through
 * SetPictureSizeReader, the bytes are measured too. That reader lives in one file-scope pointer
 * used by both ReadPictureSize and LoadPictureFile.
 */
#include "core/picture_file.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/language.h"

namespace telvarin {

namespace {
PictureSizeReader g_reader = nullptr;

uint64_t HashBytes(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  // Folds each byte into a 64-bit hash with an xor and a multiply, so identical file contents
  // always give the same key.
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}
}  // namespace

void SetPictureSizeReader(PictureSizeReader reader) { g_reader = reader; }

std::optional<PictureSize> ReadPictureSize(const std::vector<uint8_t>& bytes) {
  if (!g_reader || bytes.empty()) return std::nullopt;
  return g_reader(bytes);
}

LoadedPicture LoadPictureFile(const std::string& path) {
  LoadedPicture out;
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) {
    out.Problem = Tr("Die Datei gibt es nicht.", "The file does not exist.");
    return out;
  }
  if (!std::filesystem::is_regular_file(path, ec)) {
    out.Problem = Tr("Das ist keine Datei.", "This is not a file.");
    return out;
  }
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size == 0 || size > kMaxPictureFileBytes) {
    out.Problem = size == 0 ? Tr("Die Datei ist leer.", "The file is empty.")
                            : Tr("Die Datei ist zu groß für ein Bild (höchstens 32 MB).",
                                 "The file is too large for a picture (32 MB at most).");
    return out;
  }
  auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size));
  // A short read, such as a file that shrank after its size was taken, is refused rather than kept
  // with the zeroed tail of the buffer.
  if (!in || in.gcount() != static_cast<std::streamsize>(size)) {
    out.Problem = Tr("Die Datei lässt sich nicht lesen.", "The file cannot be read.");
    return out;
  }
  if (g_reader) {
    const std::optional<PictureSize> s = g_reader(*bytes);
    // A reader that answers a zero or negative width or height counts as one that cannot read the
    // picture.
    if (!s || s->Width <= 0 || s->Height <= 0) {
      out.Problem = Tr("Die Datei ist kein lesbares Bild.", "The file is no picture that can be read.");
      return out;
    }
    out.Size = *s;
  }
  out.Pic.Key = HashBytes(*bytes);
  out.Pic.Data = std::move(bytes);
  return out;
}

}  // namespace telvarin
