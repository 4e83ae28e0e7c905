/*
 * Decodes the bytes of an ICO file into one QImage per directory entry. iconImages checks the
 * header, reads each 16-byte entry's size and offset, and hands that byte range to dibImage.
 * dibImage turns an uncompressed 1-, 4-, 8- or 32-bit DIB and its mask into ARGB32. If any entry
 * fails, the whole result is empty, so a caller gets every image or none.
 */
#include "platform/wnd/icon_images_qt.h"

namespace {

// Reads `bytes` bytes at `at` as a little-endian value: 0x34 0x12 gives 0x1234. It does not check
// bounds, so the caller must make sure that at + bytes fits in data.
std::uint32_t little(std::span<const std::uint8_t> data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | data[at + static_cast<std::size_t>(i)];
  return value;
}

// One icon image: a BITMAPINFOHEADER of twice the image's height, the
// palette, the colour rows and the mask rows, each bottom row first and each
// row padded to four bytes.
QImage dibImage(std::span<const std::uint8_t> dib) {
  if (dib.size() < 40) return {};
  const std::uint32_t headerSize = little(dib, 0, 4);
  const auto width = static_cast<std::int32_t>(little(dib, 4, 4));
  const auto doubleHeight = static_cast<std::int32_t>(little(dib, 8, 4));
  const std::uint32_t bits = little(dib, 14, 2);
  const std::uint32_t compression = little(dib, 16, 4);
  const std::uint32_t colorsUsed = little(dib, 32, 4);
  if (headerSize < 40 || headerSize > dib.size() || compression != 0) return {};
  // The height field covers both the colour rows and the mask rows, so it must be even; 512 allows
  // a 256-pixel-high image.
  if (width <= 0 || width > 256 || doubleHeight <= 0 || doubleHeight % 2 || doubleHeight > 512) return {};
  if (bits != 1 && bits != 4 && bits != 8 && bits != 32) return {};
  // A colorsUsed of 0 means the full 2^bits entries: 16 at 4 bits, 256 at 8.
  const std::uint32_t paletteSize = bits <= 8 ? (colorsUsed ? colorsUsed : 1u << bits) : 0;
  if (paletteSize > 256) return {};

  const int height = doubleHeight / 2;
  // Rows are padded to 32 bits: a 16-pixel row takes (64 + 31) / 32 * 4 = 8 bytes at 4 bits, and
  // its mask takes (16 + 31) / 32 * 4 = 4 bytes.
  const std::size_t colourStride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  const std::size_t maskStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  const std::size_t palette = headerSize;
  const std::size_t colours = palette + 4 * std::size_t{paletteSize};
  const std::size_t mask = colours + colourStride * static_cast<std::size_t>(height);
  // The end of the last mask row must lie within the data, so every later read is in range.
  if (mask + maskStride * static_cast<std::size_t>(height) > dib.size()) return {};

  QImage image(width, height, QImage::Format_ARGB32);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    // DIB rows are stored bottom first, so output row 0 comes from the last stored row.
    const std::size_t row = static_cast<std::size_t>(height - 1 - y);
    const std::uint8_t* colour = dib.data() + colours + row * colourStride;
    const std::uint8_t* masked = dib.data() + mask + row * maskStride;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const auto ux = static_cast<std::size_t>(x);
      QRgb pixel;
      if (bits == 32) {
        const std::uint8_t* p = colour + 4 * ux;
        pixel = qRgba(p[2], p[1], p[0], p[3]);
        anyAlpha = anyAlpha || p[3] != 0;
      } else {
        const std::size_t bit = ux * bits;
        // Pixels are packed from the high bit down: at 4 bits, x 0 shifts by 4 (the high nibble)
        // and x 1 shifts by 0 (the low nibble).
        const std::uint32_t index = (colour[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // One index beyond the palette fails the whole image.
        if (index >= paletteSize) return {};
        const std::uint8_t* p = dib.data() + palette + 4 * index;
        pixel = qRgb(p[2], p[1], p[0]);
      }
      // A set mask bit makes the pixel transparent but keeps its colour, with alpha 0.
      const bool transparent = (masked[ux / 8] >> (7 - ux % 8)) & 1;
      out[x] = transparent ? qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), 0) : pixel;
    }
  }
  // A 32-bit image brings its own alpha, and its mask only stands in when
  // every alpha is 0 (as old icons have it).
  if (bits == 32 && anyAlpha) {
    // A second pass puts back the stored alpha over what the mask gave, including where the mask
    // was clear.
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* colour = dib.data() + colours + static_cast<std::size_t>(height - 1 - y) * colourStride;
      auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < width; ++x) out[x] = qRgba(qRed(out[x]), qGreen(out[x]), qBlue(out[x]), colour[4 * x + 3]);
    }
  }
  return image;
}

}  // namespace

QList<QImage> iconImages(std::span<const std::uint8_t> ico) {
  if (ico.size() < 6 || little(ico, 0, 2) != 0 || little(ico, 2, 2) != 1) return {};
  const std::size_t count = little(ico, 4, 2);
  // All of the 16-byte directory entries must fit after the 6-byte header.
  if (count == 0 || ico.size() < 6 + 16 * count) return {};
  QList<QImage> images;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t size = little(ico, 6 + 16 * i + 8, 4);
    const std::size_t offset = little(ico, 6 + 16 * i + 12, 4);
    // Checks size against the bytes left after the offset, so that offset + size cannot overflow.
    if (offset > ico.size() || size > ico.size() - offset) return {};
    const QImage image = dibImage(ico.subspan(offset, size));
    if (image.isNull()) return {};
    images.append(image);
  }
  return images;
}
