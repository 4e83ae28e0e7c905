#pragma once
// The images of an .ico file, read without Qt's ICO plug-in: loading that
// plug-in, and the way it applies the masks, cost a few milliseconds of every
// start of the program.
#include <QImage>
#include <QList>

#include <cstdint>
#include <span>

// Each image of the icon as ARGB32, for icons of uncompressed DIBs (1, 4 or 8
// bits with a palette, or 32 bits) with their AND masks. Empty when the data
// holds anything else (a PNG image, say), so that the caller can read it
// another way.
QList<QImage> iconImages(std::span<const std::uint8_t> ico);
