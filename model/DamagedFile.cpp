#include "model/DamagedFile.h"

#include "liba/Conversion.h"
#include "os/FileInfo.h"

namespace {

constexpr int max_kept = 100;

}

std::u16string keep_damaged_file(const std::u16string& file)
{
    os::FileInfo info(file);
    for (int i = 1; i <= max_kept; ++i) {
        std::u16string kept = file + u".damaged";
        // Appended piece by piece: in an optimised build GCC 12 takes u"-" + text for an
        // overlapping copy inside the standard library (a false -Wrestrict alarm).
        if (i > 1) {
            kept += u'-';
            kept += liba::number_text(i);
        }
        // A move never replaces: an earlier damaged copy is kept too.
        if (info.move_to(kept))
            return kept;
    }
    return {};
}
