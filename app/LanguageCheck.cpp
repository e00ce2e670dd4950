/*
 * Gathers the text keys a language file must define, which are the two fixed captions plus every
 * key the given skin files use. It checks a file against them and returns an empty string when all
 * are present, or else the first missing key in the order gathered.
 */
#include "app/LanguageCheck.h"

#include "os/LanguageFile.h"
#include "skinner/skin/PropertiesImpl.h"
#include "skinner/skin/SkinTexts.h"

LanguageCheck::LanguageCheck(const std::vector<std::u16string>& skin_paths)
    // Asked for even when no skin reads: every box shows them.
    : m_keys { u"form.Main.Caption.Text", u"form.Error.Caption.Text" }
{
    for (const std::u16string& path : skin_paths) {
        for (std::u16string& key : skinner::skin_text_keys(skinner::PropertiesImpl::read_skin_file(path)))
            m_keys.push_back(std::move(key));
    }
}

std::u16string LanguageCheck::problem(const std::u16string& path) const
{
    liba::StringTranslator language;
    // A file that fails to load is reported before any key is checked.
    if (!os::load_language_file(language, path))
        return u"it cannot be read";
    return problem(language);
}

std::u16string LanguageCheck::problem(const liba::StringTranslator& language) const
{
    for (const std::u16string& key : m_keys) {
        // The scan stops at the first absent key, so only one is named even when several are
        // missing; a key gathered twice is only checked twice.
        if (!language.has_key(key))
            return u"it has no text for " + key;
    }
    return {};
}
