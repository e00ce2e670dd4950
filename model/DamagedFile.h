#pragma once

#include <string>

// A file of ours that is there but does not read (cut short, garbage,
// unreadable) would be lost to the next save over it. Moved aside first, it
// stays beside its place as "<name>.damaged" (numbered when that is taken;
// an earlier damaged copy is never replaced). Gives the path it now has;
// empty when it could not be moved (then it stays where it is).
std::u16string keep_damaged_file(const std::u16string& file);
