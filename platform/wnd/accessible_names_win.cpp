#include "platform/wnd/accessible_names_win.h"

// The GUIDs of the annotation service, defined here rather than taken from
// an import library.
#include <initguid.h>

#include <oleacc.h>
#include <string>

#include "platform/wnd/text_win.h"
#include "res/dialog_template.h"
#include "res/input_labels.h"

namespace wnd {

namespace {

struct Annotation {
  IAccPropServices* services;
  const wchar_t* name;
};

// An address input's four edits each take the focus: each says the name too.
BOOL CALLBACK nameChild(HWND child, LPARAM param) {
  const auto* a = reinterpret_cast<const Annotation*>(param);
  a->services->SetHwndPropStr(child, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, a->name);
  return TRUE;
}

}  // namespace

void nameInputsForScreenReaders(HWND dialog, int templateId) {
  const DialogTemplate* t = findDialogTemplate(templateId);
  if (!t) return;
  const auto labels = inputLabels(*t);
  if (labels.empty()) return;
  // COM stays started on this (the UI) thread: the annotations live as long
  // as the windows do.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) return;
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                              reinterpret_cast<void**>(&services))) ||
      !services)
    return;
  for (const InputLabel& label : labels) {
    HWND input = GetDlgItem(dialog, t->controls[label.inputRow].id);
    if (!input) continue;
    const std::wstring name = widen(label.name);
    services->SetHwndPropStr(input, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, name.c_str());
    Annotation a{services, name.c_str()};
    EnumChildWindows(input, nameChild, reinterpret_cast<LPARAM>(&a));
  }
  services->Release();
}

}  // namespace wnd
