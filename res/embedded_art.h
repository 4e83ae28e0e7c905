#pragma once
// The picture files, compiled into the program by embed_files.cmake.
#include <cstdint>
#include <span>

namespace embedded_art {
std::span<const std::uint8_t> mainIcon();
std::span<const std::uint8_t> busyClip();
std::span<const std::uint8_t> aboutBitmap();
}  // namespace embedded_art
