// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "app/in_memory_panel_objects.h"
#include "support/fake_default_applications.h"
#include "support/fake_login_item.h"
#include "support/fake_modifier_monitor.h"
#include "support/fake_pointer_query.h"

namespace vantaro {

// The system parts of the panel's objects as fakes a test sets up.
struct FakePanelSystem {
    FakeDefaultApplications defaultApplications;
    FakePointerQuery pointer;
    FakeModifierMonitor modifiers;
    FakeLoginItem loginItem;
};

// The panel's shared objects in memory over fakes: a test fixture derives from it and reaches
// both the objects and the fakes by name.
class FakePanelObjects : protected FakePanelSystem, public InMemoryPanelObjects {
public:
    FakePanelObjects()
        : InMemoryPanelObjects({defaultApplications, pointer, modifiers, loginItem}) {}
};

}  // namespace vantaro
