// Picture files of the front panel (the picture element, the projector):
// read with a size limit, and measured by an installable reader, since the
// model decodes no images itself. The desktop installs one built on its
// image readers; without one, pictures are still drawn but have no size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/canvas.h"

namespace telvarin {

struct PictureSize {
  int32_t Width = 0, Height = 0;
};

// Larger files are refused before they are read: a picture path may point
// at anything (a device, a disk image).
inline constexpr uintmax_t kMaxPictureFileBytes = 32u << 20;

// Answers the natural size of encoded picture bytes, or nothing when they
// are no picture it can read (or one too large to decode).
using PictureSizeReader = std::optional<PictureSize> (*)(const std::vector<uint8_t>& bytes);
void SetPictureSizeReader(PictureSizeReader reader);
std::optional<PictureSize> ReadPictureSize(const std::vector<uint8_t>& bytes);

struct LoadedPicture {
  Picture Pic;          // no Data when the file was refused
  PictureSize Size;     // 0 x 0 when no reader knows the format
  std::string Problem;  // why it was refused, for a message; empty when loaded
};

// Reads a regular file of 1 .. kMaxPictureFileBytes bytes; a folder, a
// device, a missing, empty, huge or unreadable file is refused with the
// reason. With a reader installed, bytes it cannot read are refused too.
LoadedPicture LoadPictureFile(const std::string& path);

}  // namespace telvarin
