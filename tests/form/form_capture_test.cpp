/*
 * Checks that captureForm writes the four form addresses as dotted text and the licence into a
 * BoxSettingsRecord without touching the stored host address, and that the Windows-1252
 * conversions from UTF-16 and UTF-8 turn each character outside the code page into one '?'.
 */
#include "form/form_capture.h"

#include <gtest/gtest.h>

#include <string>

#include "form/windows1252.h"

namespace {

FormCapture form(std::string licence) {
  return {{192, 168, 1, 50}, {255, 255, 0, 0}, {192, 168, 1, 1}, {0, 0, 0, 0}, std::move(licence)};
}

TEST(FormCapture, WritesAddressesAndLicence) {
  BoxSettingsRecord s{};
  // Set beforehand so the last expectation proves that captureForm leaves the host address as it
  // was.
  copyToField(s.hostIp, "192.168.1.20");
  captureForm(form("ABC"), s);
  EXPECT_STREQ(s.boxIp, "192.168.1.50");
  EXPECT_STREQ(s.mask, "255.255.0.0");
  EXPECT_STREQ(s.gateway, "192.168.1.1");
  EXPECT_STREQ(s.dns, "0.0.0.0");
  EXPECT_STREQ(s.licence, "ABC");
  EXPECT_STREQ(s.hostIp, "192.168.1.20");
}

// The licence's length, NUL and code page: licence_input_test.cpp.

TEST(Windows1252, ConvertsAndReplacesOutsiders) {
  EXPECT_EQ(toWindows1252(u"Clé 1€"), "Cl\xE9 1\x80");
  EXPECT_EQ(toWindows1252(u"日本"), "??");
  // The surrogate pair for the emoji is one character, so it yields a single '?' rather than two.
  EXPECT_EQ(toWindows1252(u"a\U0001F600b"), "a?b");  // one character, one '?'
  EXPECT_EQ(toWindows1252(u"\x81"), "?");            // unassigned in the code page
  EXPECT_EQ(windows1252ToUtf8("Cl\xE9 \x80"), "Clé €");
  // 日 and the four-byte emoji each become one '?', and the trailing lone \xC3 also becomes '?'.
  EXPECT_EQ(utf8ToWindows1252("Clé 1€ 日\xF0\x9F\x98\x80 \xC3"), "Cl\xE9 1\x80 ?? ?");
}

}  // namespace
