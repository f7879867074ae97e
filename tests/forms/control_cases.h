#pragma once
// Shared by the window-model tests: a named control with its kind, design
// caption and container, and the check of a window against a list of them.

#include <gtest/gtest.h>

#include "forms/form.h"

namespace ostrevin::test {

struct ControlCase {
  const char* name;
  forms::ControlKind kind;
  const char* caption;
  const char* container;  // "" for the window itself
};

// Every control of the list is in the window, with its kind, caption and container.
template <typename Cases>
void expectControls(const forms::Form& form, const Cases& cases) {
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(form.name().toStdString() + "." + c.name);
    const forms::Control* control = form.control(QString::fromUtf8(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->kind(), c.kind);
    EXPECT_EQ(control->caption(), QString::fromUtf8(c.caption));
    const forms::Control* container = control->container();
    EXPECT_EQ(container ? container->name() : QString(), QString::fromUtf8(c.container));
  }
}

}  // namespace ostrevin::test
