/*
 * Forwards each control operation, by control id, to the WindowHost of the dialog it is attached
 * to. The host is looked up on every call, so a control acts only after Attach and while its
 * dialog has a window. Without a host, setters do nothing and getters return empty text, false, 0
 * or zeroed fields; IsBlank reports true.
 */
#include "platform/wnd/controls.h"

#include "platform/wnd/dialog.h"

namespace wnd {

// It is not cached, because the dialog attaches its host when the window is made and detaches it
// when the window goes.
WindowHost* Control::host() const { return dialog_ ? dialog_->host() : nullptr; }

void Control::SetWindowText(const std::string& utf8) {
  if (auto* h = host()) h->setControlText(id_, utf8);
}

std::string Control::GetWindowText() const {
  auto* h = host();
  return h ? h->controlText(id_) : std::string();
}

void Control::ShowWindow(int showCommand) {
  if (auto* h = host()) h->showControl(id_, showCommand);
}

bool Control::IsWindowVisible() const {
  auto* h = host();
  return h && h->isControlVisible(id_);
}

void Control::SetFocus() {
  if (auto* h = host()) h->focusControl(id_);
}

void Control::SetAccessibleName(const std::string& utf8) {
  if (auto* h = host()) h->setAccessibleName(id_, utf8);
}

void Button::SetCheck(bool checked) {
  if (auto* h = host()) h->setCheck(id(), checked);
}

bool Button::GetCheck() const {
  auto* h = host();
  return h && h->isChecked(id());
}

void IPAddressCtrl::SetAddress(std::uint32_t value) {
  if (auto* h = host()) h->setAddress(id(), value);
}

std::uint32_t IPAddressCtrl::GetAddress() const {
  auto* h = host();
  // Without a window the result is 0, the same as an address of 0.0.0.0.
  return h ? h->address(id()) : 0;
}

std::array<std::uint8_t, 4> IPAddressCtrl::GetAddressFields() const {
  auto* h = host();
  return h ? h->addressFields(id()) : std::array<std::uint8_t, 4>{};
}

bool IPAddressCtrl::IsBlank() const {
  auto* h = host();
  return !h || h->isAddressBlank(id());
}

bool AnimateCtrl::Open(int clipResource) {
  auto* h = host();
  return h && h->openClip(id(), clipResource);
}

bool AnimateCtrl::Play(int from, int to, int repeat) {
  auto* h = host();
  return h && h->playClip(id(), from, to, repeat);
}

void AnimateCtrl::Stop() {
  if (auto* h = host()) h->stopClip(id());
}

bool AnimateCtrl::IsPlaying() const {
  auto* h = host();
  return h && h->isClipPlaying(id());
}

}  // namespace wnd
