/*
 * Expands a macro at the start of a path into part of the program file's path or into a special
 * folder, then turns backslashes into forward slashes in the rest. The macro table is tried in
 * order, and value_of picks where each entry's value comes from. get_special_folder maps this
 * module's folder numbers to the platform's special folders.
 */
#include "os/PathMacros.h"

#include "liba/Path.h"
#include "platform/core/Folders.h"

#include <algorithm>

namespace os {

namespace {

// A macro's value is a part of the program file's path or, for the others,
// a special folder.
enum class ProgramPart { FullName, Folder, Name, None };

// One table row: the literal macro text, which part of the program path it yields, and, for
// ProgramPart::None rows only, the folder number given to get_special_folder.
struct Macro {
    std::u16string_view name;
    ProgramPart part;
    int folder;
};

// In the order they are tried.
constexpr Macro macros[] = {
    { u"%app_full_name%", ProgramPart::FullName, 0 },
    { u"%app_path%", ProgramPart::Folder, 0 },
    { u"%app_name%", ProgramPart::Name, 0 },
    { u"%my_documents%", ProgramPart::None, folder_personal },
    { u"%windows%", ProgramPart::None, folder_windows },
    { u"%startup%", ProgramPart::None, folder_startup },
    { u"%programs%", ProgramPart::None, folder_programs },
    { u"%start_menu%", ProgramPart::None, folder_start_menu },
    { u"%program_files%", ProgramPart::None, folder_program_files },
};

// Program-path values are derived from the executable path on each call; every other row falls
// through to get_special_folder with its folder number.
std::u16string value_of(const Macro& macro)
{
    switch (macro.part) {
    case ProgramPart::FullName:
        return get_module_file_name();
    case ProgramPart::Folder:
        return liba::remove_trailing_separator(liba::get_directory(get_module_file_name()));
    case ProgramPart::Name:
        return liba::get_file_name(get_module_file_name());
    case ProgramPart::None:
        break;
    }
    return get_special_folder(macro.folder);
}

}

std::u16string get_module_file_name()
{
    return platform::executable_path();
}

std::u16string get_special_folder(int folder)
{
    // An unknown number gives an empty string, so a row holding one would expand to nothing.
    switch (folder) {
    case folder_personal:
        return platform::special_folder(platform::SpecialFolder::Documents);
    case folder_windows:
        return platform::special_folder(platform::SpecialFolder::System);
    case folder_startup:
        return platform::special_folder(platform::SpecialFolder::Startup);
    case folder_programs:
        return platform::special_folder(platform::SpecialFolder::Programs);
    case folder_start_menu:
        return platform::special_folder(platform::SpecialFolder::StartMenu);
    case folder_program_files:
        return platform::special_folder(platform::SpecialFolder::ProgramFiles);
    default:
        return {};
    }
}

std::u16string expand_path_macros(std::u16string_view path)
{
    std::u16string result;
    // Only a macro at the very start is expanded, and only the first row it starts with. For
    // example, "%app_path%/x" becomes the program folder plus "/x", while "a/%app_path%" stays as
    // written.
    if (!path.empty() && path[0] == u'%') {
        for (const auto& macro : macros) {
            if (path.starts_with(macro.name)) {
                result = value_of(macro);
                path.remove_prefix(macro.name.size());
                break;
            }
        }
    }
    // Slashes are replaced only from rest onward, so separators inside the macro's value stay as
    // the platform gave them: "%app_path%\skins" becomes the folder value followed by "/skins".
    const std::size_t rest = result.size();
    result.append(path);
    std::replace(result.begin() + static_cast<std::ptrdiff_t>(rest), result.end(), u'\\', u'/');
    return result;
}

void expand_path(std::u16string_view path, std::u16string& result)
{
    result = expand_path_macros(path);
}

std::u16string skins_folder()
{
    // The result still holds the macro text; it names a real folder only after it goes through
    // expand_path_macros.
    return liba::join_path(u"%app_path%", u"skins");
}

}
