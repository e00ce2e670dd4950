/*
 * Holds the single slot for the auto-control factory, built on first call. Its default backend
 * makes no control for any type, so containers work with none until one is installed.
 */
#include "skinner/core/AutoControlFactory.h"

#include "skinner/core/Control.h"

namespace skinner {

namespace {

class NoAutoControls final : public AutoControlFactory {
public:
    std::unique_ptr<Control> make(Container&, std::u16string_view, std::u16string_view) override
    {
        return nullptr;
    }
};

}

platform::ServiceSlot<AutoControlFactory>& auto_control_factory_slot()
{
    static platform::ServiceSlot<AutoControlFactory> slot(
        platform::make_backend<AutoControlFactory, NoAutoControls>);
    return slot;
}

}
