#pragma once

#include "platform/core/Service.h"

#include <memory>
#include <string_view>

namespace skinner {

class Container;
class Control;

// Makes the controls that a skin form declares by type ("Auto.Button", ...)
// for a container. The widgets above the core install theirs before main
// runs; without it a container makes none.
class AutoControlFactory {
public:
    virtual ~AutoControlFactory() = default;
    // The control of the type, made in the container under the name, mode
    // named; null for a type it does not make.
    virtual std::unique_ptr<Control> make(
        Container& container, std::u16string_view type, std::u16string_view name)
        = 0;
};

platform::ServiceSlot<AutoControlFactory>& auto_control_factory_slot();

}
