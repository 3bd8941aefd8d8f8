/*
 * Installs a picture-size measurer that reads the width and height of in-memory picture bytes
 * through Qt's image readers, without decoding the pixels, and returns nothing for data no reader
 * accepts or for sizes beyond the limits below.
 */
#include "app/picture_reader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "core/picture_file.h"

namespace telvarin {

namespace {
// A small file may claim a huge picture; decoding it would fill memory.
constexpr int kMaxSide = 16384;
// 64 << 20 is 67,108,864 pixels, so a 16384 x 16384 picture passes the side test but fails this
// area test.
constexpr qint64 kMaxPixels = 64ll << 20;

std::optional<PictureSize> QtPictureSize(const std::vector<uint8_t>& bytes) {
  // fromRawData wraps the vector without copying, so `bytes` must stay alive while the buffer and
  // reader use it.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&buffer);
  if (!reader.canRead()) return std::nullopt;
  // size() comes from the file's header, so a bogus header is rejected before any decoding is
  // attempted.
  const QSize s = reader.size();
  if (!s.isValid() || s.width() <= 0 || s.height() <= 0) return std::nullopt;
  if (s.width() > kMaxSide || s.height() > kMaxSide || qint64{s.width()} * s.height() > kMaxPixels)
    return std::nullopt;
  return PictureSize{s.width(), s.height()};
}
}  // namespace

void InstallPictureSizeReader() { SetPictureSizeReader(&QtPictureSize); }

}  // namespace telvarin
