#pragma once

#include "skinner/graphics/Size.h"

#include <string>
#include <string_view>
#include <vector>

namespace skinner {

class Properties;

// Whether the skin, loaded for the screen, lays the form out there: it passes
// the version check for the screen and has a variant of the form that suits
// the device and fits its work area. Never a fatal report.
bool has_layout(Properties& skin, std::u16string_view version, Size screen, std::u16string_view form);

// The screens among the sizes of the skin at the path (at scale 1, in the
// skin's order) on which it lays the form out on this device.
std::vector<Size> layout_screens(
    const std::u16string& path, std::u16string_view version, std::u16string_view form);

// What a skin that suits the device and the version lacks for the screen:
// "no layout for a 200 x 200 screen, only for 240 x 320 and 320 x 240", or
// without the sizes when it has none for the form.
std::u16string missing_layout_text(
    const std::u16string& path, std::u16string_view version, std::u16string_view form, Size screen);

}
