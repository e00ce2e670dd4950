/*
 * List::open tries each kind in a fixed order. Each kind's constructor reads the file, and the
 * first list that is_loaded is returned.
 */
#include "playlist/List.h"

#include "playlist/ListASX.h"
#include "playlist/ListM3U.h"
#include "playlist/ListMultiTracker.h"
#include "playlist/ListOfflineRadio.h"

namespace playlist {

namespace {

template<typename Kind>
std::unique_ptr<List> read_as(const std::u16string& path, const platform::GiveWay& give_way)
{
    return std::make_unique<Kind>(path, give_way);
}

}

std::unique_ptr<List> List::open(const std::u16string& path, const platform::GiveWay& give_way)
{
    using Reader = std::unique_ptr<List> (*)(const std::u16string&, const platform::GiveWay&);
    // M3U first: it looks at no more than the first line of other files.
    constexpr Reader readers[]
        = { read_as<ListM3U>, read_as<ListASX>, read_as<ListMultiTracker>, read_as<ListOfflineRadio> };
    for (Reader read : readers) {
        auto list = read(path, give_way);
        // A list that gave way is not loaded, so this check comes first; otherwise the next kind
        // would read the file again after being asked to stop.
        if (list->gave_way())
            return nullptr;
        if (list->is_loaded())
            return list;
    }
    return nullptr;
}

}
