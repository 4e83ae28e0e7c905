// Whatever is typed or pasted as the licence: every length, characters the
// code page lacks, control characters, a NUL. The record always gets at most
// 49 bytes and its terminator, one byte a character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "res/resource_ids.h"
#include "settings/box_settings.h"
#include "form/form_capture.h"
#include "form/launch_validation.h"
#include "form/windows1252.h"

namespace {

// What lands in the record for a text typed into the edit box (UTF-8 from
// the toolkit), over bytes left by an earlier Launch.
std::string captured(const std::string& utf8) {
  BoxSettingsRecord r{};
  std::memset(r.licence, 'Z', sizeof r.licence);
  captureForm({{10, 0, 0, 2}, {255, 0, 0, 0}, {10, 0, 0, 1}, {10, 0, 0, 1}, utf8ToWindows1252(utf8)}, r);
  EXPECT_LT(strnlen(r.licence, sizeof r.licence), sizeof r.licence);
  return r.licence;
}

std::string times(const std::string& s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

struct Alphabet {
  const char* name;
  std::string typed;  // one character, UTF-8
  char stored;        // its Windows-1252 byte
};

TEST(LicenceInput, EveryLengthKeepsAtMostFortyNineCharactersOneByteEach) {
  const Alphabet alphabets[] = {
      {"ascii", "x", 'x'},
      {"latin", "é", '\xE9'},
      {"euro, above 0x7F in the code page", "€", '\x80'},
      {"outside the code page", "日", '?'},
      {"outside the BMP", "\U0001F600", '?'},
      {"tab", "\t", '\t'},
      {"control", "\x01", '\x01'},
      {"delete", "\x7F", '\x7F'},
      {"C1 control, not in the code page", "\xC2\x85", '?'},
  };
  for (const Alphabet& a : alphabets) {
    for (std::size_t n = 0; n <= 120; ++n) {
      SCOPED_TRACE(std::string(a.name) + ", " + std::to_string(n) + " characters");
      ASSERT_EQ(captured(times(a.typed, n)), std::string(n < 49 ? n : 49, a.stored));
    }
  }
}

TEST(LicenceInput, MixedTextIsCutAtTheFortyNinthCharacterNotByte) {
  // 48 characters of one byte, then three-byte characters: the 49th is kept whole.
  EXPECT_EQ(captured(std::string(48, 'a') + "€€"), std::string(48, 'a') + "\x80");
  EXPECT_EQ(captured(std::string(47, 'a') + "\U0001F600日x"), std::string(47, 'a') + "??");
}

TEST(LicenceInput, ANulTypedOrPastedEndsTheText) {
  EXPECT_EQ(captured(std::string("AB\0CD", 5)), "AB");
  EXPECT_EQ(captured(std::string("\0ABC", 4)), "");
  EXPECT_EQ(captured(std::string(60, 'x') + std::string(1, '\0')), std::string(49, 'x'));
  // The check sees what will be sent: a text that starts with a NUL is empty.
  LaunchForm form{
      std::string("\0ABC", 4), {false, 0x0A000002}, {false, 0xFF000000}, {false, 0x0A000001}, {false, 0x0A000001}};
  BoxSettingsRecord host{};
  const auto failure = validateLaunchForm(form, host);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->check, LaunchCheck::LicenceGiven);
  EXPECT_EQ(failure->focusControl, IDC_LICENCE);
}

// Found by fuzzing: overlong forms decoded to the byte they disguise, a NUL
// among them, which cut the licence short behind the user's back.
TEST(LicenceInput, MalformedAndOverlongUtf8BecomesQuestionMarks) {
  const struct {
    const char* bytes;
    const char* stored;
    // A byte string and the letter after it stay on one row.
    // clang-format off
  } cases[] = {
      {"A\xC0\x80" "B", "A??B"},             // overlong NUL
      {"A\xC1\x81" "B", "A??B"},             // overlong 'A'
      {"A\xE0\x80\xA2" "B", "A???B"},        // overlong '"'
      {"A\xF0\x80\x80\xAF" "B", "A????B"},   // overlong '/'
      {"\xED\xA0\x80", "???"},               // a surrogate on its own
      {"\xF4\x90\x80\x80", "????"},          // past U+10FFFF
      {"\xC3", "?"},                         // cut short
      {"\xFF\xFE", "??"},
      {"\xC3\xA9", "\xE9"},                  // well-formed: é
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(utf8ToWindows1252(c.bytes), c.stored);
    EXPECT_EQ(captured(c.bytes), c.stored);
  }
}

// Each boundary of the decoding, a character on either side of it: a
// well-formed character outside the code page is one '?', a malformed
// sequence one '?' a byte, and decoding picks up again right after.
TEST(LicenceInput, EveryCodePointBoundaryOnBothSides) {
  const struct {
    const char* name;
    const char* bytes;
    const char* stored;
    // A byte string and the letter after it stay on one row.
    // clang-format off
  } cases[] = {
      {"U+007F, last of one byte", "\x7F" "A", "\x7F" "A"},
      {"U+0080, first of two bytes (C1)", "\xC2\x80" "A", "?A"},
      {"U+009F, last C1", "\xC2\x9F" "A", "?A"},
      {"U+00A0, first of Latin-1", "\xC2\xA0" "A", "\xA0" "A"},
      {"U+00FF, last of Latin-1", "\xC3\xBF" "A", "\xFF" "A"},
      {"U+0100, past Latin-1", "\xC4\x80" "A", "?A"},
      {"U+07FF, last of two bytes", "\xDF\xBF" "A", "?A"},
      {"U+07FF overlong in three", "\xE0\x9F\xBF" "A", "???A"},
      {"U+0800, first of three bytes", "\xE0\xA0\x80" "A", "?A"},
      {"U+D7FF, just below the surrogates", "\xED\x9F\xBF" "A", "?A"},
      {"U+D800, first surrogate", "\xED\xA0\x80" "A", "???A"},
      {"U+DFFF, last surrogate", "\xED\xBF\xBF" "A", "???A"},
      {"U+E000, just past the surrogates", "\xEE\x80\x80" "A", "?A"},
      {"U+FFFF, last of three bytes", "\xEF\xBF\xBF" "A", "?A"},
      {"U+FFFF overlong in four", "\xF0\x8F\xBF\xBF" "A", "????A"},
      {"U+10000, first of four bytes", "\xF0\x90\x80\x80" "A", "?A"},
      {"U+10FFFF, the last code point", "\xF4\x8F\xBF\xBF" "A", "?A"},
      {"U+110000, past the last", "\xF4\x90\x80\x80" "A", "????A"},
      {"U+20AC, the euro at 0x80", "\xE2\x82\xAC" "A", "\x80" "A"},
      {"U+2122, trade mark at 0x99", "\xE2\x84\xA2" "A", "\x99" "A"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8ToWindows1252(c.bytes), c.stored);
  }
  const struct {
    const char* name;
    std::u16string text;
    const char* stored;
  } wide[] = {
      {"a pair is one character", std::u16string{u'A', 0xD83D, 0xDE00, u'B'}, "A?B"},
      {"a high surrogate at the very end", std::u16string{u'A', 0xDBFF}, "A?"},
      {"a low surrogate alone", std::u16string{0xDC00, u'B'}, "?B"},
      {"two low surrogates", std::u16string{0xDC00, 0xDC00}, "??"},
      {"the first pair", std::u16string{0xD800, 0xDC00, u'B'}, "?B"},
      {"the last pair", std::u16string{0xDBFF, 0xDFFF, u'B'}, "?B"},
      {"U+FFFF", std::u16string{0xFFFF, u'B'}, "?B"},
      {"U+00FF and U+0100", std::u16string{0x00FF, 0x0100}, "\xFF?"},
  };
  for (const auto& c : wide) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toWindows1252(c.text), c.stored);
  }
}

TEST(LicenceInput, Utf16FromTheWindowsEditBoxTheSameWay) {
  EXPECT_EQ(toWindows1252(std::u16string(120, u'é')), std::string(120, '\xE9'));
  EXPECT_EQ(toWindows1252(u"a\xD800"
                          "b"),
            "a?b");  // a lone surrogate
  EXPECT_EQ(toWindows1252(std::u16string(u"A\0B", 3)), std::string("A\0B", 3));
}

}  // namespace
