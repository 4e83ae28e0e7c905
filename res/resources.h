#pragma once
// The resource set beyond the dialog templates, as the toolkits without
// Windows resources read it: string table and pictures built into the program.
#include <cstdint>
#include <span>
#include <string>

enum class ResourceType { Icon, Clip, Bitmap };

// The bytes of a picture resource in its file form: a whole .ico file for an
// icon group (IDR_MAINFRAME), a RIFF AVI for a clip (IDR_BUSY_CLIP), a whole
// .bmp file for a bitmap (IDB_ABOUT). Empty when the type and number name no
// resource.
std::span<const std::uint8_t> resourceData(ResourceType type, int id);

// The text of string `id` in UTF-8; empty when the table has no such string.
std::string loadResourceString(int id);

// The picture to show for a window drawn at this DPI: the clip or the About
// picture as drawn for 200 % or 150 % where the window is at least that
// scale, else `id` itself. Only nestiq.exe carries those drawings; the Qt
// build lets Qt scale.
int pictureForDpi(int id, int dpi);
