#include "form/outcome_texts.h"

#include "form/windows1252.h"

std::string configuredSummary(const BoxSettingsRecord& s) {
  return "La Box " + windows1252ToUtf8(s.licence) + " a été configurée :\nIP : " + s.boxIp + "\nMasque : " + s.mask;
}

std::string shortcutFileText(const char* boxIp) {
  const std::string page = adminPageAddress(boxIp);
  return "[DEFAULT]\nBASEURL=" + page + "\n[InternetShortcut]\nURL=" + page + "\n";
}

std::string adminPageAddress(const char* boxIp) {
  // The address comes from the form's four numbers; anything else is not
  // handed to the shell.
  const std::string ip = boxIp ? boxIp : "";
  if (ip.empty() || ip.size() > 15 || ip.find_first_not_of("0123456789.") != std::string::npos) return "";
  return "http://" + ip + "/";
}
