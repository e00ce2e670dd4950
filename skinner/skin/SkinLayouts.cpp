/*
 * Finds which screen sizes a skin lays a form out on and words the report for a screen it lacks.
 * layout_screens loads the skin once with an empty screen to pass the version check and read its
 * size records. It then loads the skin again for each size and asks has_layout.
 * missing_layout_text joins the sizes that pass into one sentence.
 */
#include "skinner/skin/SkinLayouts.h"

#include "liba/Conversion.h"
#include "skinner/skin/Properties.h"
#include "skinner/skin/PropertiesImpl.h"
#include "skinner/skin/SkinFormat.h"

namespace skinner {

namespace {

std::u16string screen_text(Size screen)
{
    // For example, a width of 240 and a height of 320 give "240 x 320".
    return liba::number_text(screen.width) + u" x " + liba::number_text(screen.height);
}

}

bool has_layout(Properties& skin, std::u16string_view version, Size screen, std::u16string_view form)
{
    return skin.check_version(version, screen) && skin.impl().has_form(form);
}

std::vector<Size> layout_screens(
    const std::u16string& path, std::u16string_view version, std::u16string_view form)
{
    std::vector<Size> sizes;
    {
        // The braces destroy this first load before the per-size loads begin.
        const Properties skin(path, {});
        if (!skin.check_version(version, {}))
            return {};
        for (std::size_t i = 0; i < skin_format::size_records; ++i) {
            const Size size = skin.impl().file().size_record(i);
            // An all-zero record ends the list, so no record after it is read.
            if (size == Size {})
                break;
            sizes.push_back(size);
        }
    }
    std::vector<Size> laid_out;
    for (const Size size : sizes) {
        // Each size needs its own load, because has_layout checks the skin as it was loaded for
        // that screen.
        Properties skin(path, size);
        if (has_layout(skin, version, size, form))
            laid_out.push_back(size);
    }
    return laid_out;
}

std::u16string missing_layout_text(
    const std::u16string& path, std::u16string_view version, std::u16string_view form, Size screen)
{
    std::u16string text = u"no layout for a " + screen_text(screen) + u" screen";
    const std::vector<Size> screens = layout_screens(path, version, form);
    for (std::size_t i = 0; i < screens.size(); ++i) {
        // The first size gets ", only for ", the last of several gets " and ", and any between get
        // ", "; with no sizes the text stays as built above.
        text += i == 0 ? u", only for " : i + 1 == screens.size() ? u" and " : u", ";
        text += screen_text(screens[i]);
    }
    return text;
}

}
