/*
 * Checks the resources built into the program through loadResourceString, resourceData and
 * pictureForDpi. It covers which numbers give text or bytes, and the byte layout of the icon, clip
 * and bitmap files down to their fixed header fields. The small little-endian readers u16, u32 and
 * fourcc pull a field out of a byte span at an offset. Each test walks a file from its start and
 * uses sizes read from one header to place the next, so an ASSERT on a size stops the walk before
 * it reads past the data.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "res/resource_ids.h"
#include "res/resources.h"

namespace {

// The byte at `at` is the low half: b[at]=0x34 and b[at+1]=0x12 give 0x1234. The caller must keep
// at + 1 inside the span.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  // Two u16 reads, with the one at at + 2 shifted into the high half, so bytes 01 00 02 00 give
  // 0x00020001.
  return u16(b, at) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}
std::string fourcc(std::span<const std::uint8_t> b, std::size_t at) {
  // Exactly four bytes as text, for chunk tags such as "LIST". No terminator is needed since the
  // length is fixed.
  return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

TEST(ResourceStrings, AboutEntryTextAndMissingNumbers) {
  EXPECT_EQ(loadResourceString(101), "&A propos de Nestiq...");
  // Numbers next to 101, zero and a negative number all give an empty string rather than failing.
  for (int id : {0, 100, 102, 128, -1}) EXPECT_EQ(loadResourceString(id), "") << id;
}

TEST(ResourceData, OnlyTheListedPictures) {
  EXPECT_FALSE(resourceData(ResourceType::Icon, 128).empty());
  EXPECT_FALSE(resourceData(ResourceType::Clip, 129).empty());
  EXPECT_FALSE(resourceData(ResourceType::Bitmap, 135).empty());
  // Each picture answers only under its own type and number, so the clip's number asked as an icon
  // gives nothing.
  EXPECT_TRUE(resourceData(ResourceType::Icon, 129).empty());
  EXPECT_TRUE(resourceData(ResourceType::Icon, 1).empty());
  EXPECT_TRUE(resourceData(ResourceType::Clip, 128).empty());
  EXPECT_TRUE(resourceData(ResourceType::Bitmap, 128).empty());
}

// Icon 128: three images in the icon image form: 32x32 and 16x16 in 16 colours, 32x32 in 256.
TEST(IconFile, ThreeImagesWithColourTablesAndMasks) {
  auto ico = resourceData(ResourceType::Icon, 128);
  // The 6-byte directory header and three 16-byte entries must be present before any entry is
  // read.
  ASSERT_GE(ico.size(), 6u + 3 * 16);
  EXPECT_EQ(u16(ico, 0), 0);
  EXPECT_EQ(u16(ico, 2), 1);  // icon, not cursor
  ASSERT_EQ(u16(ico, 4), 3);

  struct Image {
    int size, colours, bits;
  };
  const Image images[] = {{32, 16, 4}, {16, 16, 4}, {32, 256, 8}};
  // The first image starts right after the directory, at 6 + 3 * 16 = 54.
  std::size_t expectedOffset = 6 + 3 * 16;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    const Image& want = images[i];
    // Entry i sits at 6 + 16 * i, so the three entries are at 6, 22 and 38.
    const std::size_t e = 6 + 16 * static_cast<std::size_t>(i);
    EXPECT_EQ(ico[e], want.size);
    EXPECT_EQ(ico[e + 1], want.size);
    // The colour count is a single byte, so 256 colours is stored as 0.
    EXPECT_EQ(ico[e + 2], want.colours == 256 ? 0 : want.colours);
    EXPECT_EQ(u16(ico, e + 4), 1);  // planes
    EXPECT_EQ(u16(ico, e + 6), want.bits);
    const std::uint32_t bytes = u32(ico, e + 8);
    const std::uint32_t offset = u32(ico, e + 12);
    EXPECT_EQ(offset, expectedOffset);  // images follow each other
    // This is checked before the subspan below so that the subspan never reaches past the file.
    ASSERT_LE(std::size_t{offset} + bytes, ico.size());
    // The next image must start where this one ends, and after the loop the end must equal the
    // file size.
    expectedOffset = offset + bytes;

    auto img = ico.subspan(offset, bytes);
    EXPECT_EQ(u32(img, 0), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(u32(img, 4), static_cast<std::uint32_t>(want.size));
    // The height is doubled because the image holds the colour rows and then the mask rows.
    EXPECT_EQ(u32(img, 8), static_cast<std::uint32_t>(2 * want.size));  // colour image + mask
    EXPECT_EQ(u16(img, 12), 1);
    EXPECT_EQ(u16(img, 14), want.bits);
    EXPECT_EQ(u32(img, 16), 0u);  // BI_RGB
    const std::size_t table = 4u * static_cast<std::size_t>(want.colours);
    // Rows pad to 32 bits. At 32 pixels and 4 bits a row is 128 bits, or 16 bytes. At 16 pixels
    // and 4 bits it is 8 bytes. At 32 pixels and 8 bits it is 32 bytes.
    const std::size_t xorRow = (static_cast<std::size_t>(want.size * want.bits) + 31) / 32 * 4;
    // The mask uses 1 bit a pixel, also padded to 4 bytes, so both 16 and 32 pixels give a 4-byte
    // row.
    const std::size_t andRow = (static_cast<std::size_t>(want.size) + 31) / 32 * 4;
    const std::size_t xorSize = xorRow * static_cast<std::size_t>(want.size);
    const std::size_t andSize = andRow * static_cast<std::size_t>(want.size);
    // For the first image: 40 + 64 (table) + 16 * 32 (colour rows) + 4 * 32 (mask rows) = 744.
    ASSERT_EQ(bytes, 40 + table + xorSize + andSize);

    // Mask rows bottom first: the corners are transparent, the middle is not,
    // and transparent pixels are black in the colour image.
    auto pixelIndex = [&](int x, int y) {
      // Rows are stored bottom first, so screen row y is stored row size - 1 - y.
      const std::size_t row = 40 + table + xorRow * static_cast<std::size_t>(want.size - 1 - y);
      const std::uint8_t byte = img[row + static_cast<std::size_t>(x * want.bits / 8)];
      // At 4 bits the even pixel is the high nibble of its byte and the odd pixel the low nibble.
      return want.bits == 8 ? byte : (x % 2 == 0 ? byte >> 4 : byte & 0x0F);
    };
    auto transparent = [&](int x, int y) {
      const std::size_t row = 40 + table + xorSize + andRow * static_cast<std::size_t>(want.size - 1 - y);
      // Mask bits run from the high bit down: pixel x is bit 7 - x % 8 of byte x / 8, and a set
      // bit means transparent.
      return (img[row + static_cast<std::size_t>(x / 8)] >> (7 - x % 8) & 1) == 1;
    };
    const int last = want.size - 1;
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
      EXPECT_TRUE(transparent(x, y)) << x << "," << y;
      EXPECT_EQ(pixelIndex(x, y), 0) << x << "," << y;
    }
    // The centre must be opaque, so an image that is wholly transparent fails.
    EXPECT_FALSE(transparent(want.size / 2, want.size / 2));
  }
  EXPECT_EQ(expectedOffset, ico.size());
}

// Clip 129: its chunk layout, field by field where it is fixed.
TEST(ClipFile, ChunkLayout) {
  auto avi = resourceData(ResourceType::Clip, 129);
  // There must be room for the first frame chunk at 4096 and eight frame chunks of 8 + 2048 bytes,
  // so the fixed offsets below stay inside the data.
  ASSERT_GT(avi.size(), 4096u + 8 * 2056);
  EXPECT_EQ(fourcc(avi, 0), "RIFF");
  EXPECT_EQ(fourcc(avi, 8), "AVI ");
  // The RIFF size counts from offset 8, so the form ends at 8 plus that size. Anything after the
  // form may only be zero padding.
  const std::size_t riffEnd = 8 + std::size_t{u32(avi, 4)};
  ASSERT_LE(riffEnd, avi.size());
  for (std::size_t i = riffEnd; i < avi.size(); ++i) ASSERT_EQ(avi[i], 0) << "after the form, at " << i;

  EXPECT_EQ(fourcc(avi, 12), "LIST");
  EXPECT_EQ(fourcc(avi, 20), "hdrl");
  EXPECT_EQ(fourcc(avi, 24), "avih");
  ASSERT_EQ(u32(avi, 28), 56u);
  // The avih data follows its tag at 24 and its size at 28.
  const std::size_t avih = 32;
  EXPECT_EQ(u32(avi, avih + 0), 100000u);          // microseconds a frame
  EXPECT_EQ(u32(avi, avih + 12), 0x10u | 0x800u);  // AVIF_HASINDEX | AVIF_TRUSTCKTYPE
  EXPECT_EQ(u32(avi, avih + 16), 8u);              // frames
  EXPECT_EQ(u32(avi, avih + 20), 0u);              // initial frames
  EXPECT_EQ(u32(avi, avih + 24), 1u);              // streams
  EXPECT_EQ(u32(avi, avih + 28), 2048u);           // suggested buffer
  // Frame width, then height on the next line, both 32 pixels.
  EXPECT_EQ(u32(avi, avih + 32), 32u);
  EXPECT_EQ(u32(avi, avih + 36), 32u);

  // The strl list starts right after the 56 bytes of avih data, at 88.
  const std::size_t strl = avih + 56;
  EXPECT_EQ(fourcc(avi, strl), "LIST");
  EXPECT_EQ(fourcc(avi, strl + 8), "strl");
  EXPECT_EQ(fourcc(avi, strl + 12), "strh");
  ASSERT_EQ(u32(avi, strl + 16), 56u);
  // The strh data starts after the list header, the list type, and the strh tag and size: 88 + 20
  // = 108.
  const std::size_t strh = strl + 20;
  EXPECT_EQ(fourcc(avi, strh), "vids");
  EXPECT_EQ(u32(avi, strh + 4), 0u);    // no handler
  EXPECT_EQ(u32(avi, strh + 20), 1u);   // scale
  // Frames a second is rate / scale = 10, which matches the 100000 microseconds a frame above.
  EXPECT_EQ(u32(avi, strh + 24), 10u);  // rate
  EXPECT_EQ(u32(avi, strh + 28), 0u);   // start
  EXPECT_EQ(u32(avi, strh + 32), 8u);   // length
  EXPECT_EQ(u32(avi, strh + 36), 2048u);
  EXPECT_EQ(u32(avi, strh + 48), 0u);               // frame rectangle 0,0 -
  EXPECT_EQ(u32(avi, strh + 52), 32u | 32u << 16);  //              32,32

  const std::size_t strfChunk = strh + 56;
  EXPECT_EQ(fourcc(avi, strfChunk), "strf");
  // The format block is the 40-byte bitmap header plus 216 four-byte colour entries, 904 bytes in
  // all.
  ASSERT_EQ(u32(avi, strfChunk + 4), 40u + 216 * 4);
  const std::size_t bih = strfChunk + 8;
  EXPECT_EQ(u32(avi, bih), 40u);
  EXPECT_EQ(u32(avi, bih + 4), 32u);
  EXPECT_EQ(u32(avi, bih + 8), 32u);
  EXPECT_EQ(u16(avi, bih + 12), 1);
  // At 16 bits a pixel, a 32x32 frame is 32 * 32 * 2 = 2048 bytes. That is the size every frame
  // chunk and both buffer fields carry.
  EXPECT_EQ(u16(avi, bih + 14), 16);
  EXPECT_EQ(u32(avi, bih + 16), 0u);  // BI_RGB
  EXPECT_EQ(u32(avi, bih + 20), 2048u);
  // Colours used and colours important both equal the 216 entries the table holds.
  EXPECT_EQ(u32(avi, bih + 32), 216u);
  EXPECT_EQ(u32(avi, bih + 36), 216u);
  // The header list ends after the colour table: strh 108 leads to strf 164, bih 172, and then 172
  // + 40 + 864 = 1076.
  const std::size_t hdrlEnd = bih + 40 + 216 * 4;
  // A list size counts from after its own size field, which for hdrl is offset 20.
  EXPECT_EQ(u32(avi, 16), hdrlEnd - 20);  // hdrl size covers what it holds
  EXPECT_EQ(u32(avi, strl + 4), hdrlEnd - strl - 8);

  EXPECT_EQ(fourcc(avi, hdrlEnd), "JUNK");
  // The JUNK chunk's size moves the movi list so that its first frame chunk lands at 4096.
  const std::size_t movi = hdrlEnd + 8 + u32(avi, hdrlEnd + 4);
  EXPECT_EQ(fourcc(avi, movi), "LIST");
  EXPECT_EQ(fourcc(avi, movi + 8), "movi");
  ASSERT_EQ(movi + 12, 4096u);  // the first frame chunk
  // The movi size covers its 4-byte type and eight chunks of 8 header bytes plus 2048 data bytes:
  // 4 + 8 * 2056 = 16452.
  ASSERT_EQ(u32(avi, movi + 4), 4u + 8 * (8 + 2048));
  for (std::size_t f = 0; f < 8; ++f) {
    const std::size_t at = 4096 + f * (8 + 2048);
    EXPECT_EQ(fourcc(avi, at), "00db") << f;
    EXPECT_EQ(u32(avi, at + 4), 2048u) << f;
  }

  // The index follows the last frame, at 4096 + 8 * 2056 = 20544.
  const std::size_t idx1 = 4096 + 8 * (8 + 2048);
  EXPECT_EQ(fourcc(avi, idx1), "idx1");
  ASSERT_EQ(u32(avi, idx1 + 4), 8u * 16);
  // The index is the last chunk of the form and holds eight 16-byte entries.
  EXPECT_EQ(idx1 + 8 + 8 * 16, riffEnd);
  for (std::size_t f = 0; f < 8; ++f) {
    const std::size_t e = idx1 + 8 + 16 * f;
    EXPECT_EQ(fourcc(avi, e), "00db");
    EXPECT_EQ(u32(avi, e + 4), 0x10u);                      // AVIIF_KEYFRAME
    // Index offsets count from the "movi" tag at movi + 8. With movi at 4084, entry 0 holds 4,
    // which lands on 4096.
    const std::size_t target = movi + 8 + u32(avi, e + 8);  // from the "movi" list type
    EXPECT_EQ(target, 4096 + f * (8 + 2048)) << f;
    EXPECT_EQ(u32(avi, e + 12), 2048u);
  }
}

// Bitmap 135: 150 x 55, 24 bits, bottom-up, no colour table.
TEST(BitmapFile, HeaderAndSize) {
  auto bmp = resourceData(ResourceType::Bitmap, 135);
  // Rows pad to 4 bytes, so 150 * 3 = 450 rounds up to 452.
  const std::size_t rowBytes = (150 * 3 + 3) / 4 * 4;
  // A 14-byte file header and a 40-byte info header come first, then 55 rows: 54 + 452 * 55 =
  // 24914.
  ASSERT_EQ(bmp.size(), 14 + 40 + rowBytes * 55);
  // fourcc reads four bytes, but only the first two carry the tag.
  EXPECT_EQ(fourcc(bmp, 0).substr(0, 2), "BM");
  EXPECT_EQ(u32(bmp, 2), bmp.size());
  EXPECT_EQ(u32(bmp, 10), 54u);  // pixels right after the header
  EXPECT_EQ(u32(bmp, 14), 40u);
  EXPECT_EQ(u32(bmp, 18), 150u);
  EXPECT_EQ(u32(bmp, 22), 55u);  // positive: bottom row first
  EXPECT_EQ(u16(bmp, 26), 1);
  EXPECT_EQ(u16(bmp, 28), 24);
  EXPECT_EQ(u32(bmp, 30), 0u);  // BI_RGB
  // Offset 46 is the colours-used field, 32 bytes into the info header.
  EXPECT_EQ(u32(bmp, 46), 0u);  // no colour table
}

// On a scaled screen nestiq.exe shows the clip and the About picture as drawn
// for the largest scale the window reaches, never larger than it.
TEST(PictureForDpi, LargestDrawingNotAboveTheWindowsScale) {
  struct Case {
    int id, dpi, shown;
  };
  // 96 dpi is 100 %, 144 is 150 % and 192 is 200 %. 120 and 168 fall back to the next lower
  // drawing, and 288 stays at the largest one.
  const Case cases[] = {
      {IDR_BUSY_CLIP, 96, IDR_BUSY_CLIP},
      {IDR_BUSY_CLIP, 120, IDR_BUSY_CLIP},
      {IDR_BUSY_CLIP, 144, IDR_BUSY_CLIP_150},
      {IDR_BUSY_CLIP, 168, IDR_BUSY_CLIP_150},
      {IDR_BUSY_CLIP, 192, IDR_BUSY_CLIP_200},
      {IDR_BUSY_CLIP, 288, IDR_BUSY_CLIP_200},
      {IDB_ABOUT, 96, IDB_ABOUT},
      {IDB_ABOUT, 144, IDB_ABOUT_150},
      {IDB_ABOUT, 192, IDB_ABOUT_200},
      {IDR_MAINFRAME, 192, IDR_MAINFRAME},  // icons scale by themselves
  };
  for (const Case& c : cases) EXPECT_EQ(pictureForDpi(c.id, c.dpi), c.shown) << c.id << " at " << c.dpi << " dpi";
}

}  // namespace
