/*
 * Opens a language file for reading and passes it to the translator's load, either into a caller's
 * table or into a fresh one returned by value.
 */
#include "os/LanguageFile.h"

#include "os/File.h"

namespace os {

bool load_language_file(
    liba::StringTranslator& translator, const std::u16string& path, const platform::GiveWay& give_way)
{
    File file(path, File::Mode::read);
    return file.is_ok() && translator.load(file, path, give_way);
}

liba::StringTranslator read_language_file(const std::u16string& path)
{
    liba::StringTranslator translator;
    load_language_file(translator, path);
    return translator;
}

}
