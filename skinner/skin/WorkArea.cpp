/*
 * Supplies the default work area, which is the screen less two edition bars, kept in a service
 * slot.
 */
#include "skinner/skin/WorkArea.h"

#include "skinner/skin/ScreenMetrics.h"

namespace skinner {

namespace {

class BarsWorkArea final : public WorkArea {
public:
    Size size(Size screen) override
    {
        // The width is kept whole; only the height loses one bar height twice.
        return { screen.width, screen.height - 2 * edition_bar_height(screen) };
    }
};

}

platform::ServiceSlot<WorkArea>& work_area_slot()
{
    static platform::ServiceSlot<WorkArea> slot(
        []() -> std::unique_ptr<WorkArea> { return std::make_unique<BarsWorkArea>(); });
    return slot;
}

}
