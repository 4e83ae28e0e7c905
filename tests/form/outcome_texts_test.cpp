#include "form/outcome_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// \xE9 is stored as a Windows-1252 byte and appears as UTF-8 é in the summary. The full 49-byte
// licence must also appear whole.
TEST(OutcomeTexts, SummaryNamesLicenceAddressAndMask) {
  BoxSettingsRecord s{};
  copyToField(s.licence, "Lic\xE9");
  copyToField(s.boxIp, "192.168.1.50");
  copyToField(s.mask, "255.255.255.0");
  EXPECT_EQ(configuredSummary(s), "La Box Licé a été configurée :\nIP : 192.168.1.50\nMasque : 255.255.255.0");
  const std::string longest(49, 'W');
  copyToField(s.licence, longest.c_str());
  EXPECT_NE(configuredSummary(s).find(longest + " a été"), std::string::npos);
}

TEST(OutcomeTexts, ShortcutFileAndPageAddress) {
  EXPECT_EQ(shortcutFileText("10.0.0.9"),
            "[DEFAULT]\nBASEURL=http://10.0.0.9/\n[InternetShortcut]\nURL=http://10.0.0.9/\n");
  // 89 = 10 + 32 + 19 + 28 bytes for the four lines with the longest address.
  EXPECT_EQ(shortcutFileText("255.255.255.255").size(), 89u);
  EXPECT_EQ(adminPageAddress("255.255.255.255"), "http://255.255.255.255/");
  EXPECT_EQ(adminPageAddress("10.0.0.9"), "http://10.0.0.9/");
}

TEST(OutcomeTexts, AnAddressOfAnythingButDigitsAndDotsGivesNoPage) {
  // Even sixteen digits with no dots are refused, as are the empty string and texts with spaces,
  // signs, slashes or a line end.
  for (const char* ip :
       {"", "1.2.3.4 -x", "-1.2.3.4", "1.2.3.4/../x", "$(id)", "1.2.3.4\n", "a.b.c.d", "1111111111111111"})
    EXPECT_EQ(adminPageAddress(ip), "") << ip;
}

}  // namespace
