#pragma once

#include "playlist/List.h"

namespace playlist {

// An extended M3U file: the line "#EXTM3U", then for each entry an
// "#EXTINF:<seconds>,<title>" line and a path line. Read as UTF-16LE after
// the mark FF FE, else each line as UTF-8 where it is well formed as that and
// as ANSI text where not; written as UTF-16LE with the mark.
class ListM3U : public List {
public:
    // A new, empty list; not loaded.
    ListM3U();
    // Reads the file; a line out of place rejects it whole, and so does a
    // read that gave way.
    explicit ListM3U(const std::u16string& path, const platform::GiveWay& give_way = {});

    bool is_loaded() const override { return m_loaded; }

    // Replaces the file whole, so a failed save leaves the old one. A path
    // holding a line break goes as its file's "file://" address; false when
    // the file cannot be written or an address holds a line break, which the
    // format cannot carry.
    bool save(const std::u16string& path) override;

private:
    void read(const std::u16string& path, const platform::GiveWay& give_way);
};

}
