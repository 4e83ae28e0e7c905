/*
 * Compares iconImages, which turns icon file bytes into images, with Qt's own ICO reader on the
 * program's icon, pixel by pixel. It also checks that data it cannot read gives an empty list
 * rather than partial images: data cut short, data holding a PNG image, or data marked as a
 * cursor.
 */
#include "platform/wnd/icon_images_qt.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <vector>

#include "res/resource_ids.h"
#include "res/resources.h"

namespace {

std::vector<std::uint8_t> programIcon() {
  // Copies the embedded main icon out of the program's resources into a byte vector.
  const auto bytes = resourceData(ResourceType::Icon, IDR_MAINFRAME);
  return {bytes.begin(), bytes.end()};
}

// What Qt's own ICO reader makes of the same bytes.
QList<QImage> readByQt(const std::vector<std::uint8_t>& ico) {
  QByteArray data(reinterpret_cast<const char*>(ico.data()), static_cast<qsizetype>(ico.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ICO");
  QList<QImage> images;
  // Each image in the file is read by its index through jumpToImage.
  for (int i = 0; i < reader.imageCount(); ++i) {
    reader.jumpToImage(i);
    images.append(reader.read());
  }
  return images;
}

TEST(IconImages, TheProgramsIconReadsAsQtsIcoReaderReadsIt) {
  const std::vector<std::uint8_t> ico = programIcon();
  const QList<QImage> ours = iconImages(ico);
  const QList<QImage> qts = readByQt(ico);
  ASSERT_EQ(ours.size(), 3);
  ASSERT_EQ(qts.size(), ours.size());
  for (qsizetype i = 0; i < ours.size(); ++i) {
    // Premultiplied: a transparent pixel is transparent whatever colour it keeps.
    const QImage a = ours[i].convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = qts[i].convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(a.size(), b.size()) << "image " << i;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << "image " << i << " at " << x << "," << y;
  }
}

// Anything but an icon of DIBs is left to the caller.
TEST(IconImages, WhatItCannotReadGivesNoImage) {
  const std::vector<std::uint8_t> ico = programIcon();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> data;
  };
  std::vector<Case> cases{{"nothing", {}},
                          {"cut in its directory", {ico.begin(), ico.begin() + 20}},
                          {"cut in its last image", {ico.begin(), ico.end() - 1}}};
  std::vector<std::uint8_t> png = ico;
  // Bytes 18 and 19 are the low half, little-endian, of the first entry's image offset.
  const std::size_t first = png[18] | png[19] << 8;  // the first image's offset
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G'};
  std::copy(std::begin(signature), std::end(signature), png.begin() + static_cast<std::ptrdiff_t>(first));
  cases.push_back({"a PNG image", png});
  std::vector<std::uint8_t> cursor = ico;
  // Byte 2 is the header's type field: 1 for an icon, 2 for a cursor.
  cursor[2] = 2;
  cases.push_back({"a cursor", cursor});
  for (const Case& c : cases) EXPECT_TRUE(iconImages(c.data).isEmpty()) << c.what;
}

}  // namespace
