#pragma once

#include "skinner/core/AutoControlFactory.h"
#include "skinner/core/Control.h"

#include <memory>
#include <string_view>

namespace skinner {

// The controls that a skin form declares by type: "Auto.Button",
// "Auto.Frame", "Auto.Picture" and "Auto.Panel". Type names compare exactly.
// Installed as the core's factory before main runs.
class AutoControls final : public AutoControlFactory {
public:
    std::unique_ptr<Control> make(
        Container& container, std::u16string_view type, std::u16string_view name) override;
};

}
