#pragma once

#include "app/explorer/ControlListFiles.h"
#include "app/explorer/FileItem.h"
#include "platform/core/Utf8.h"
#include "skinner/core/Control.h"

#include <string>

namespace test {

// Thirty rows whose dates and sizes are the widest the lists write, the first
// one current (bold), so the scroll bar shows.
inline void fill_with_widest_rows(ControlListFiles& list)
{
    for (int n = 0; n < 30; ++n) {
        FileItem item(u"", u"wav", playlist::Entry {});
        item.name = u"Recording " + platform::from_utf8(std::to_string(n)) + u".wav";
        item.date_text = u"28.08.28";
        item.size_text = u"9999,9M";
        list.add_item(std::move(item));
    }
    list.set_current_index(0);
    list.refresh();
}

// The size column's width, and that of the widest size text in the bold current row.
inline std::pair<std::int32_t, std::int32_t> size_column_and_widest_size(ControlListFiles& list)
{
    skinner::Size cell;
    list.get_cell_rect(ControlListFiles::column_size, 0, cell);
    const skinner::Font bold = list.get_property_font(u"ItemCurrent", {});
    return { cell.width, skinner::Control::measure_text(bold, u"9999,9M").width };
}

}
