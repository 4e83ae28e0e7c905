/*
 * Serves the resources that live outside the dialog templates from tables built into the program.
 * String rows from two .inc files expand through NQ_STRING into one array that is searched
 * linearly. Picture bytes come from embedded_art, chosen by type and number. An unknown number
 * gives an empty result.
 */
#include "res/resources.h"

#include "res/embedded_art.h"
#include "res/resource_ids.h"

namespace {

struct StringRow {
  int id;
  const char* text;
};

// Each row of the .inc files becomes one braced StringRow with a trailing comma. The macro is
// undefined right after, so it reaches no other code.
#define NQ_STRING(id, text) StringRow{id, text},
constexpr StringRow strings[] = {
#include "res/string_rows.inc"
#include "res/window_menu_rows.inc"
};
#undef NQ_STRING

}  // namespace

std::span<const std::uint8_t> resourceData(ResourceType type, int id) {
  switch (type) {
    case ResourceType::Icon:
      if (id == IDR_MAINFRAME) return embedded_art::mainIcon();
      break;
    case ResourceType::Clip:
      if (id == IDR_BUSY_CLIP) return embedded_art::busyClip();
      break;
    case ResourceType::Bitmap:
      if (id == IDB_ABOUT) return embedded_art::aboutBitmap();
      break;
  }
  return {};
}

std::string loadResourceString(int id) {
  for (const StringRow& row : strings) {
    // If both .inc files carry the same number, the first row in the array wins.
    if (row.id == id) return row.text;
  }
  return {};
}

int pictureForDpi(int id, int dpi) {
  struct Drawings {
    int at100, at150, at200;
  };
  for (const Drawings& d : {Drawings{IDR_BUSY_CLIP, IDR_BUSY_CLIP_150, IDR_BUSY_CLIP_200},
                            Drawings{IDB_ABOUT, IDB_ABOUT_150, IDB_ABOUT_200}}) {
    if (id != d.at100) continue;
    // Never larger than the window's scale: the control keeps its room.
    if (dpi >= 192) return d.at200;
    if (dpi >= 144) return d.at150;
    return d.at100;
  }
  // Any number without scaled drawings, such as IDR_MAINFRAME, comes back unchanged.
  return id;
}
