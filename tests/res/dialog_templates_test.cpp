/*
 * Checks the built-in dialog templates returned by findDialogTemplate: the headers of the three
 * dialogs, the order of their controls, and layout rules computed from the rows themselves. These
 * rules cover fit, overlap, label placement, tab order and the single default button. The dialog
 * and control helpers throw std::runtime_error when a number is missing, so a bad lookup fails the
 * test instead of dereferencing null. The last test ties every control number the program uses to
 * exactly one row of its dialog.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "res/dialog_template.h"
#include "res/resource_ids.h"
#include "res/win_styles.h"

namespace {

const DialogTemplate& dialog(int id) {
  const DialogTemplate* d = findDialogTemplate(id);
  if (d == nullptr) throw std::runtime_error("no template " + std::to_string(id));
  return *d;
}

const ControlTemplate& control(int dialogId, int controlId) {
  for (const ControlTemplate& c : dialog(dialogId).controls) {
    if (c.id == controlId) return c;
  }
  // Only reached when no row of the dialog has the number; otherwise the first matching row is
  // returned.
  throw std::runtime_error("no control " + std::to_string(controlId));
}

TEST(DialogTemplates, UnknownNumbersHaveNoTemplate) {
  // Zero, a negative number and numbers near the real ones must all give null.
  for (int id : {0, -1, 101, 128, 129, 135, 1006}) {
    EXPECT_EQ(findDialogTemplate(id), nullptr) << id;
  }
}

struct HeaderCase {
  int id;
  bool extended;
  const char* title;
  int w, h;
  std::uint32_t style, exStyle;
  const char* font;
  std::size_t controls;
};

TEST(DialogTemplates, TitlesSizesStylesAndFonts) {
  // Each row gives one dialog's expected header; position, 8-point size, weight, italic and
  // charset 1 are the same for all three and are checked directly in the loop.
  const HeaderCase cases[] = {
      {IDD_ABOUTBOX, true, "Version 3.2", 100, 30, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, WS_EX_TOOLWINDOW,
       "Arial", 1},
      {IDD_NESTIQ_DIALOG, true, "Paramétrages Box", 195, 122,
       WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, WS_EX_APPWINDOW, "MS Shell Dlg",
       14},
      {IDD_CONFIGURED, false, "Box configurée", 147, 98,
       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, "MS Shell Dlg", 4},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.id);
    const DialogTemplate& d = dialog(c.id);
    EXPECT_EQ(d.id, c.id);
    EXPECT_EQ(d.extended, c.extended);
    EXPECT_STREQ(d.title, c.title);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.w, c.w);
    EXPECT_EQ(d.h, c.h);
    EXPECT_EQ(d.style, c.style);
    EXPECT_EQ(d.exStyle, c.exStyle);
    EXPECT_STREQ(d.fontName, c.font);
    EXPECT_EQ(d.pointSize, 8);
    EXPECT_EQ(d.weight, 0);
    EXPECT_FALSE(d.italic);
    EXPECT_EQ(d.charset, 1);
    EXPECT_EQ(d.controls.size(), c.controls);
    // Every dialog opens centred: no alignment style.
    EXPECT_EQ(d.style & (DS_ABSALIGN | DS_CENTER | DS_CENTERMOUSE), 0u);
  }
}

TEST(DialogTemplates, ControlsInTemplateOrder) {
  auto ids = [](int dialogId) {
    std::vector<int> out;
    for (const ControlTemplate& c : dialog(dialogId).controls) out.push_back(c.id);
    return out;
  };
  // The About box holds a single row, with id -1.
  EXPECT_EQ(ids(IDD_ABOUTBOX), std::vector<int>{-1});
  EXPECT_EQ(ids(IDD_NESTIQ_DIALOG),
            (std::vector<int>{1006, 1001, 1002, 1012, 1013, 1004, 1014, 1000, -1, -1, 1003, -1, -1, -1}));
  EXPECT_EQ(ids(IDD_CONFIGURED), (std::vector<int>{1, 1009, 1010, 1011}));
}

// Layout properties that a mistyped number breaks, checked from the rows
// themselves rather than against a copy of them.
bool overlap(const ControlTemplate& a, const ControlTemplate& b) {
  // Edges are half-open, so rows that only touch do not overlap: a at x 0 with width 10 and b at x
  // 10 give 10 < 10, false; inside, below, counts shared edges as inside.
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool inside(const ControlTemplate& inner, const ControlTemplate& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
bool isGroup(const ControlTemplate& c) {
  return std::string(c.windowClass) == "BUTTON" && (c.style & BS_TYPEMASK) == BS_GROUPBOX;
}
bool isInput(const ControlTemplate& c) {
  return std::string(c.windowClass) == "EDIT" || std::string(c.windowClass) == "SysIPAddress32";
}

TEST(DialogTemplates, EveryControlFitsItsDialogAndNoneCoversAnother) {
  for (int id : {IDD_ABOUTBOX, IDD_NESTIQ_DIALOG, IDD_CONFIGURED}) {
    const DialogTemplate& d = dialog(id);
    for (std::size_t i = 0; i < d.controls.size(); ++i) {
      const ControlTemplate& a = d.controls[i];
      SCOPED_TRACE(testing::Message() << "dialog " << id << " row " << i + 1 << " (" << a.text << ")");
      // Every row needs a positive size and, outside the About box, must also lie within the
      // dialog's width and height.
      EXPECT_GT(a.w, 0);
      EXPECT_GT(a.h, 0);
      // The About box's picture is drawn at its own size, over the edges.
      if (id != IDD_ABOUTBOX) {
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.w, d.w);
        EXPECT_LE(a.y + a.h, d.h);
      }
      for (std::size_t j = i + 1; j < d.controls.size(); ++j) {
        const ControlTemplate& b = d.controls[j];
        // Group boxes are checked for containment instead of overlap, and the busy animation is
        // allowed to sit on the launch button.
        const bool grouped = isGroup(a) || isGroup(b);
        const bool animationOnButton =
            (a.id == IDC_LAUNCH && b.id == IDC_BUSY_ANIMATION) || (a.id == IDC_BUSY_ANIMATION && b.id == IDC_LAUNCH);
        if (isGroup(a)) {
          // Every pair is visited once with either row possibly the group, so each control of the
          // dialog must lie inside every group box in it.
          EXPECT_TRUE(inside(b, a)) << "row " << j + 1 << " (" << b.text << ") leaves the group";
        }
        if (isGroup(b)) {
          EXPECT_TRUE(inside(a, b)) << "it leaves the group";
        }
        if (!grouped && !animationOnButton) {
          EXPECT_FALSE(overlap(a, b)) << "row " << j + 1 << " (" << b.text << ")";
        }
      }
    }
  }
}

TEST(DialogTemplates, EachMainDialogLabelSitsLeftOfItsInputOnOneRow) {
  const DialogTemplate& d = dialog(IDD_NESTIQ_DIALOG);
  int labels = 0;
  for (const ControlTemplate& label : d.controls) {
    const std::string text = label.text;
    if (std::string(label.windowClass) != "STATIC" || text.empty()) continue;
    ++labels;
    SCOPED_TRACE(text);
    int inputs = 0;
    for (const ControlTemplate& input : d.controls) {
      // A label and an input share a row when their tops differ by at most one unit.
      if (!isInput(input) || std::abs(input.y - label.y) > 1) continue;
      ++inputs;
      EXPECT_LE(label.x + label.w, input.x);
      // Each labelled row needs exactly one input of the same height, starting at or after the
      // label's right edge.
      EXPECT_EQ(label.h, input.h);
    }
    EXPECT_EQ(inputs, 1);
  }
  // The main dialog must hold five non-empty STATIC labels.
  EXPECT_EQ(labels, 5);
}

TEST(DialogTemplates, MainDialogTabOrderAndNoMnemonics) {
  std::vector<int> tabStops;
  for (const ControlTemplate& c : dialog(IDD_NESTIQ_DIALOG).controls) {
    // Tab stops are collected in template order, which is the order the keyboard visits them.
    if (c.style & WS_TABSTOP) tabStops.push_back(c.id);
    // No text may carry an & mnemonic.
    EXPECT_EQ(std::string(c.text).find('&'), std::string::npos) << c.text;
  }
  EXPECT_EQ(tabStops, (std::vector<int>{IDC_LICENCE, IDC_IPADDRESS, IDC_MASK, IDC_GATEWAY, IDC_DNS, IDC_LAUNCH,
                                        IDC_VERSION, IDC_BUSY_ANIMATION}));
}

TEST(DialogTemplates, AnimationSitsCentredOnTheLaunchButton) {
  const ControlTemplate& button = control(IDD_NESTIQ_DIALOG, IDC_LAUNCH);
  const ControlTemplate& anim = control(IDD_NESTIQ_DIALOG, IDC_BUSY_ANIMATION);
  EXPECT_GE(anim.x, button.x);
  EXPECT_GE(anim.y, button.y);
  EXPECT_LE(anim.x + anim.w, button.x + button.w);
  EXPECT_LE(anim.y + anim.h, button.y + button.h);
  // Centres in half units: within one half unit of each other.
  EXPECT_LE(std::abs((2 * anim.x + anim.w) - (2 * button.x + button.w)), 1);
  EXPECT_LE(std::abs((2 * anim.y + anim.h) - (2 * button.y + button.h)), 1);
  // Takes the clip's size, draws opaque and waits to be told to play.
  EXPECT_EQ(anim.style & (ACS_CENTER | ACS_TRANSPARENT | ACS_AUTOPLAY), 0u);
}

TEST(DialogTemplates, OneDefaultButtonWhereEnterActs) {
  // Each pair names a dialog and the one control that must be its only default push button.
  for (auto [dialogId, defaultId] : {std::pair{IDD_NESTIQ_DIALOG, IDC_LAUNCH}, {IDD_CONFIGURED, IDOK_BUTTON}}) {
    std::vector<int> defaults;
    for (const ControlTemplate& c : dialog(dialogId).controls) {
      if (std::string(c.windowClass) == "BUTTON" && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        defaults.push_back(c.id);
      }
    }
    EXPECT_EQ(defaults, std::vector<int>{defaultId}) << dialogId;
  }
}

TEST(DialogTemplates, EveryControlIdTheCodeUsesIsInItsDialog) {
  const std::pair<int, std::vector<int>> uses[] = {
      {IDD_NESTIQ_DIALOG,
       {IDC_CONFIGURATION, IDC_IPADDRESS, IDC_MASK, IDC_BUSY_ANIMATION, IDC_LAUNCH, IDC_LICENCE, IDC_GATEWAY, IDC_DNS,
        IDC_VERSION}},
      {IDD_CONFIGURED, {IDOK_BUTTON, IDC_SUMMARY, IDC_ADD_SHORTCUT, IDC_OPEN_ADMIN}},
  };
  for (const auto& [dialogId, ids] : uses) {
    for (int id : ids) {
      int found = 0;
      // Adding the comparison counts matches, so a duplicated number gives 2 and fails just as a
      // missing one does.
      for (const ControlTemplate& c : dialog(dialogId).controls) found += c.id == id;
      EXPECT_EQ(found, 1) << "control " << id << " in dialog " << dialogId;
    }
  }
  // The About box's unnamed row takes its content from the IDB_ABOUT resource, not from text.
  EXPECT_EQ(control(IDD_ABOUTBOX, IDC_STATIC_NONE).textResource, IDB_ABOUT);
}

}  // namespace
