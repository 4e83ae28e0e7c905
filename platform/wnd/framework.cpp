// What every toolkit shares: the application's name, the string table with
// its test overrides, the message-box presenter, who owns an ownerless
// dialog, and the start of InitInstance.
#include <map>
#include <mutex>
#include <optional>

#include "platform/wnd/app.h"
#include "platform/wnd/dialog.h"
#include "platform/wnd/platform.h"

namespace wnd {

namespace {
std::string gApplicationName;
std::mutex gStringsMutex;
std::map<int, std::optional<std::string>> gStringOverrides;
MessageBoxPresenter* gPresenter = nullptr;
}  // namespace

void runInitInstance(App& app) { app.InitInstance(); }

MessageBoxPresenter& messageBoxes() { return gPresenter ? *gPresenter : toolkitMessageBoxes(); }
void setMessageBoxPresenter(MessageBoxPresenter* presenter) { gPresenter = presenter; }

Dialog* ownerOf(Dialog& dialog) {
  if (Dialog* owner = dialog.owner()) return owner;
  Dialog* main = AfxGetMainWnd();
  return main != &dialog ? main : nullptr;
}

const std::string& applicationName() { return gApplicationName; }
void setApplicationName(std::string name) { gApplicationName = std::move(name); }

std::string LoadString(int id) {
  {
    std::lock_guard lock(gStringsMutex);
    if (auto it = gStringOverrides.find(id); it != gStringOverrides.end()) return it->second.value_or("");
  }
  return resourceString(id);
}

void overrideString(int id, const std::string* text) {
  std::lock_guard lock(gStringsMutex);
  if (text)
    gStringOverrides[id] = *text;
  else
    gStringOverrides.erase(id);
}

}  // namespace wnd
