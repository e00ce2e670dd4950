#pragma once

#include <set>
#include <string>

// The files whose failed save the user was told of. Every change saves, so a
// file that stays unwritable would be told at each change: it is told once,
// and again only after a save of it worked in between.
class SaveFailures {
public:
    // Notes that the file's save failed; whether that is news to tell: the
    // file was saved, or never failed, since its last failure was noted.
    bool note(const std::u16string& file);
    // Notes that the file's save worked.
    void clear(const std::u16string& file);

private:
    std::set<std::u16string> m_told;
};
