#include "app/explorer/FileItem.h"

#include "liba/Path.h"
#include "model/FileHelpers.h"
#include "liba/CaseMapping.h"
#include "os/FileSystem.h"
#include "skinner/graphics/TextParts.h"

namespace {

// Far more than a row shows, and more than a name of a file can be (255 bytes).
constexpr std::size_t longest_kept_name = 1024;

// The last name of the path, a folder's too, taken from the path in place. A name too long
// for a file (a play list's entry may be of many megabytes) keeps its two ends, which is all
// a row can show of it, with an ellipsis between.
std::u16string item_name_of(std::u16string_view path)
{
    if (path.size() > 1 && liba::is_separator(path.back()))
        path.remove_suffix(1);
    const std::size_t slash = path.find_last_of(u"/\\");
    const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    if (name.size() <= longest_kept_name)
        return std::u16string(name);
    return skinner::cut_text(name, longest_kept_name, skinner::TextKeep::both_ends);
}

}

FileItem::FileItem(std::u16string path_, std::u16string type_, playlist::Entry entry_)
    : type(std::move(type_))
    , name(item_name_of(path_))
    , sort_name(liba::to_lower(name))
    , entry(std::move(entry_))
    , path(std::move(path_))
{
    // A path too long to name a file is looked for nowhere: the row shows it as a missing file.
    platform::FileStatus status;
    if (liba::fits_path_limits(path) && os::file_status(path, status))
        describe(status);
}

FileItem::FileItem(
    std::u16string path_, std::u16string type_, playlist::Entry entry_, const platform::FileStatus& status)
    : type(std::move(type_))
    , name(item_name_of(path_))
    , sort_name(liba::to_lower(name))
    , entry(std::move(entry_))
    , path(std::move(path_))
{
    describe(status);
}

void FileItem::describe(const platform::FileStatus& status)
{
    if (status.attributes == platform::invalid_file_attributes)
        return;
    is_folder = (status.attributes & platform::file_attribute_directory) != 0;
    is_playlist = !is_folder && get_lower_extension(path) == playlist_extension;
    size = status.size;
    size_text = file_size_to_text(static_cast<std::int64_t>(size));
    date.set_file_time(platform::local_file_time(status.creation_time));
    date_text = date_text_of(date);
}

std::u16string FileItem::date_text_of(const liba::DateTime& date)
{
    if (date.year() == 0)
        return {};
    return two_digit_text(date.day()) + u"." + two_digit_text(date.month()) + u"."
        + two_digit_text(date.year());
}
