#pragma once

// A check of what assistive technology is told about a dialog's controls,
// for the tests of the program's windows.
#include "platform/Accessibility.h"
#include "platform/Dialog.h"
#include "tests/ui/Composition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quellor::test {

struct ExpectedAccessible {
  int id;
  AccessibleRole role;
  std::string name;
  bool visible;
};

// The dialog's accessible children against the rows, in order: each the
// control of the row's id, with its role, name and visibility, the click
// action on buttons and links alone, and the control's own rectangle.
inline void ExpectAccessibleChildren(const CDialog& dialog, const std::vector<ExpectedAccessible>& rows) {
  const std::vector<HWND> children = AccessibleChildren(dialog.m_hWnd);
  ASSERT_EQ(children.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    // A control without an object (the privacy note) counts as well.
    HWND control = nullptr;
    dialog.GetDlgItem(rows[i].id, &control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(children[i], control);
    const AccessibleDescription description = DescribeAccessible(children[i]);
    EXPECT_EQ(description.role, rows[i].role);
    EXPECT_EQ(description.name, rows[i].name);
    EXPECT_EQ(description.visible, rows[i].visible);
    EXPECT_EQ(description.clickable,
              rows[i].role == AccessibleRole::PushButton || rows[i].role == AccessibleRole::Link);
    EXPECT_EQ(description.bounds, control->rect) << "the control's place in the dialog";
  }
}

}  // namespace quellor::test
