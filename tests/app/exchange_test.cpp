// The whole exchange under Wine on a private LAN: nestiq.exe and its
// wineserver in the pc namespace, nestiq-box answering from the box
// namespace. Skipped outside a run made by lan-check.
#include <fstream>
#include <iterator>

#include "tests/support/wine/box_on_demand.h"
#include "tests/support/wine/nestiq_exe_fixture.h"

namespace {

// The desktop folder handed to useDesktopFolder before the base SetUp runs, so the shortcut test
// knows where BOX.url lands.
const wchar_t* kDesktop = L"C:\\nestiq-desktop";

// An unset variable reads as "", so a comparison against it fails instead of building a string
// from a null pointer.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Widens char by char, which only suits ASCII text such as the dotted addresses taken from the
// environment.
std::wstring wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Binary mode keeps CR LF exactly as written; a file that cannot be opened reads as "".
std::string readFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring joined(const std::array<std::wstring, 4>& fields) {
  return fields[0] + L"." + fields[1] + L"." + fields[2] + L"." + fields[3];
}

class NestiqExeOnLan : public NestiqExe {
 protected:
  // The skip comes first, so nothing of the base SetUp runs without a LAN; the desktop folder is
  // set before the base SetUp runs.
  void SetUp() override {
    if (!BoxOnDemand::available()) GTEST_SKIP() << "needs a private LAN with a box (tests/support/wine/lan-check)";
    useDesktopFolder(kDesktop);
    NestiqExe::SetUp();
  }

  // The licence and the box's address; the rest stays as pre-filled.
  void fillForm(const std::wstring& licence) {
    probe::setControlText(main_, IDC_LICENCE, licence);
    probe::setAddressFields(main_, IDC_IPADDRESS, fieldTexts(addressValue(environment("LAN_BOX_IP"))));
  }

  // "Lancer" on the button is the idle form, an empty label the busy one; the wait is bounded at
  // 15 s.
  bool backToIdle() {
    return probe::waitUntil([&] { return probe::controlText(main_, IDC_LAUNCH) == L"Lancer"; }, 15000);
  }

  // The box side of the LAN; each test starts it with its own reply options.
  BoxOnDemand box_;
};

TEST_F(NestiqExeOnLan, DiscoversThePcSideOfTheLan) {
  // Wine answers from wineserver's namespace: the pc's veth, its route, its resolver.
  EXPECT_EQ(host_.hostIp, environment("LAN_PC_IP"));
  EXPECT_EQ(host_.mask, "255.255.255.0");
  EXPECT_EQ(host_.gateway, environment("LAN_BOX_IP"));
  EXPECT_EQ(host_.dns, environment("NESTIQ_LAN_DNS"));
  EXPECT_EQ(probe::addressFields(main_, IDC_IPADDRESS), fieldTexts(hostValue() & maskValue()));
}

TEST_F(NestiqExeOnLan, ConfiguredBoxGetsTheLineAndTheShortcutLandsOnTheDesktop) {
  const std::wstring shortcut = std::wstring(kDesktop) + L"\\BOX.url";
  {
    // The stale text is longer than the new shortcut, so a write that did not truncate would leave
    // its tail and the comparison below would fail.
    std::ofstream stale(shortcut.c_str(), std::ios::binary | std::ios::trunc);
    stale << "an older and much longer shortcut that the new one must replace entirely\r\n";
  }
  // Started before Launch, so the box is answering when the request goes out.
  ASSERT_TRUE(box_.start("--reply CONFIG_OK"));
  // Typed in UTF-16; sent as Windows-1252, with "?" for what it lacks.
  fillForm(L"Caf\u00e9-\u03a9");
  probe::click(main_, IDC_LAUNCH);

  const std::string boxIp = environment("LAN_BOX_IP");
  std::string datagram;
  ASSERT_TRUE(box_.waitRecord(datagram)) << "no request reached the box";
  // One line of space-separated words: "config", the licence, the box address, then mask, gateway
  // and DNS as the form shows them; \xe9 is the Windows-1252 byte for é and Ω has become "?".
  EXPECT_EQ(datagram, "config Caf\xe9-? " + boxIp + " " + probe::utf8(joined(probe::addressFields(main_, IDC_MASK))) +
                          " " + probe::utf8(joined(probe::addressFields(main_, IDC_GATEWAY))) + " " +
                          probe::utf8(joined(probe::addressFields(main_, IDC_DNS))));

  HWND configured = probe::waitDialog(pid(), kConfiguredTitle);
  ASSERT_NE(configured, nullptr) << "no success dialog";
  // The summary shows the licence as sent, so Ω comes back as "?"; the mask is the one
  // DiscoversThePcSideOfTheLan checks.
  EXPECT_EQ(probe::controlText(configured, IDC_SUMMARY),
            L"La Box Caf\u00e9-? a \u00e9t\u00e9 configur\u00e9e :\nIP : " + wide(boxIp) + L"\nMasque : 255.255.255.0");
  // Both options start unchecked; only the shortcut is ticked here.
  EXPECT_FALSE(probe::checked(configured, IDC_ADD_SHORTCUT));
  EXPECT_FALSE(probe::checked(configured, IDC_OPEN_ADMIN));
  probe::click(configured, IDC_ADD_SHORTCUT);
  ASSERT_TRUE(probe::waitUntil([&] { return probe::checked(configured, IDC_ADD_SHORTCUT); }));
  probe::click(configured, IDOK);
  EXPECT_TRUE(probe::waitNoDialog(pid(), kConfiguredTitle));

  // Text mode: CR LF line ends; the older file is gone.
  const std::string expected =
      "[DEFAULT]\r\nBASEURL=http://" + boxIp + "/\r\n[InternetShortcut]\r\nURL=http://" + boxIp + "/\r\n";
  std::string written;
  // Polled up to 5 s, as the file is written after the dialog closes; the last read is printed on
  // failure.
  EXPECT_TRUE(probe::waitUntil([&] { return (written = readFile(shortcut)) == expected; }, 5000)) << written;
  EXPECT_TRUE(backToIdle());
}

// One reply of the box and what the user must see: boxOptions go to the box's start, message and
// caption to the box the program opens.
struct Verdict {
  const char* name;
  const char* boxOptions;
  std::wstring message;
  std::wstring caption;  // "" for the application's name
};

// Each Verdict becomes its own test on the LAN fixture.
class VerdictOnLan : public NestiqExeOnLan, public testing::WithParamInterface<Verdict> {};

TEST_P(VerdictOnLan, IsShownUnderItsCaption) {
  const Verdict& v = GetParam();
  ASSERT_TRUE(box_.start(v.boxOptions));
  fillForm(L"L1C3NCE");
  probe::click(main_, IDC_LAUNCH);
  // The application's name is the executable's file name. A silent box
  // holds the receive for its whole 10 s bound.
  EXPECT_EQ(answerBox(v.caption.empty() ? L"nestiq" : v.caption, 20000), v.message);
  EXPECT_TRUE(backToIdle());
}

// The message shared by an unknown reply word, a box that closes without a word and a box that
// stays silent.
const std::wstring kRejected = L"Erreur de parametrage\n(V\u00e9rifiez que votre licence KQV est correcte)";

// Test names come from Verdict::name, e.g. Replies/VerdictOnLan.BadDns.
INSTANTIATE_TEST_SUITE_P(
    Replies, VerdictOnLan,
    testing::Values(
        Verdict{"BadDns", "--reply CONFIG_BAD_DNS", L"Le Serveur DNS est incorrect", L"Erreur"},
        Verdict{"BadGateway", "--reply CONFIG_BAD_GATEWAY", L"La passerelle par d\u00e9faut est incorrecte", L"Erreur"},
        Verdict{"BadLicence", "--reply CONFIG_BAD_LICENCE", L"La licence est incorrecte", L"Erreur"},
        Verdict{"Firewall", "--reply CONFIG_BAD_FIREWALL",
                L"Votre routeur/firewall ne laisse pas sortir KQV.\nVeuillez contacter votre administrateur "
                L"r\u00e9seau\nen lui demandant de permettre l'acc\u00e9s \nau port 6666 en sortie vers internet.",
                L"Erreur"},
        Verdict{"BadUser", "--reply CONFIG_BAD_USER",
                L"La box ne sait pas s'authentifier avec le Keldrun\nSi vous voyez ce message, veuillez "
                L"contacter\nla hotline Quenorix au 00 11 22 33 44",
                L""},
        Verdict{"UnknownWord", "--reply-bytes CONFIG_MAYBE", kRejected, L"Erreur"},
        Verdict{"ClosedWithoutAWord", "--close", kRejected, L"Erreur"},
        Verdict{"SilentAfterConnecting", "--silent", kRejected, L"Erreur"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
