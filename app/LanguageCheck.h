#pragma once

#include "liba/StringTranslator.h"

#include <string>
#include <vector>

// What a language file must hold to serve the program: a text for every key that the
// given skins' forms and kinds show, and the main and error forms' captions, so that no
// form shows a raw key. A file cut short lacks the keys of the lines it lost; a
// translation may leave out what no form shows, and order its keys as it likes.
class LanguageCheck {
public:
    // The keys of the skins at the paths (macros kept); a skin that does not read adds none.
    explicit LanguageCheck(const std::vector<std::u16string>& skin_paths);

    // Empty when the language file at the path reads and has every key (an empty text
    // counts); otherwise why not, for the log: that it does not read, or a key it lacks.
    std::u16string problem(const std::u16string& path) const;
    // The same for a language file read before: empty, or the key it lacks.
    std::u16string problem(const liba::StringTranslator& language) const;

private:
    std::vector<std::u16string> m_keys;
};
