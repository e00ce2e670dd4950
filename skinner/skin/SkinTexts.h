#pragma once

#include "skinner/skin/SkinFile.h"

#include <string>
#include <vector>

namespace skinner {

// The translation keys that a skin's texts name: the "Text" and "CheckedText" strings of
// every control of every form (each variant) and of every kind, each once, sorted. None for
// a file that is no valid skin.
std::vector<std::u16string> skin_text_keys(const SkinFile& file);

}
