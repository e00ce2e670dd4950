/*
 * Walks one folder for a Finder. Files matching the file mask go to on_file, then folders matching
 * the folder mask go to on_folder, and when recursive those folders are walked the same way. While
 * a callback runs, m_found points at that entry's status, and it is cleared when find returns. A
 * false from a callback ends only that level, returning true. A give-way ends it with false, which
 * unwinds every level above.
 */
#include "os/Finder.h"

#include "liba/Path.h"
#include "os/Log.h"
#include "os/PathMacros.h"
#include "os/Wildcard.h"
#include "platform/core/FileSystem.h"
#include "platform/core/StorageCards.h"
#include "platform/core/Win32Error.h"

#include <vector>

namespace os {

namespace {

struct Listing {
    std::u16string directory;
    std::vector<platform::DirectoryEntry> entries;
    // True when list_directory returned error_operation_aborted.
    bool gave_way = false;
};

// The folder that a pattern (a folder, a separator and a mask) searches, and its mask.
std::pair<std::u16string, std::u16string> split_pattern(std::u16string_view folder, std::u16string_view mask)
{
    std::u16string pattern = expand_path_macros(liba::join_path(folder, mask));
    return { liba::get_directory(pattern), liba::get_file_name(pattern) };
}

// Reports what the pattern's folder holds through the callback: one listing
// serves both masks when they search the same folder.
const std::vector<platform::DirectoryEntry>& listing_of(
    Listing& cache, const std::u16string& directory, const platform::GiveWay& give_way)
{
    // An empty cached listing is read again, so an empty folder is listed once for each mask.
    if (cache.directory != directory || cache.entries.empty()) {
        cache.directory = directory;
        cache.gave_way = platform::list_directory(directory, cache.entries, give_way)
            == platform::error_operation_aborted;
    }
    return cache.entries;
}

}

bool Finder::find(const std::u16string& folder, std::u16string_view file_mask,
    std::u16string_view folder_mask, bool recursive, const platform::GiveWay& give_way)
{
    struct Found {
        const platform::FileStatus*& slot;
        ~Found() { slot = nullptr; }
    } found { m_found };
    platform::GiveWayEvery gives_way(give_way);
    Listing listing;
    // The mask is joined to the folder before expanding and splitting, so a mask holding a
    // separator searches a subfolder. Both masks share one listing only when they resolve to the
    // same folder.
    const auto [file_directory, file_name_mask] = split_pattern(folder, file_mask);
    for (const auto& entry : listing_of(listing, file_directory, give_way)) {
        if ((entry.attributes & platform::file_attribute_directory) || !wildcard_match(file_name_mask, entry.name))
            continue;
        if (gives_way())
            return false;
        m_found = &entry.status;
        if (!on_file(liba::join_path(folder, entry.name)))
            return true;
    }
    if (listing.gave_way)
        return false;
    const auto [folder_directory, folder_name_mask] = split_pattern(folder, folder_mask);
    std::vector<platform::DirectoryEntry> folders;
    for (const auto& entry : listing_of(listing, folder_directory, give_way))
        if ((entry.attributes & platform::file_attribute_directory) && wildcard_match(folder_name_mask, entry.name))
            folders.push_back(entry);
    if (listing.gave_way)
        return false;
    // The matching folders were copied out, so the listing can be freed before recursing instead
    // of being held at every depth.
    listing.entries.clear();
    for (const auto& entry : folders) {
        if (gives_way())
            return false;
        std::u16string path = liba::join_path(folder, entry.name);
        m_found = &entry.status;
        if (!on_folder(path))
            return true;
        // This is cleared before recursing, so deeper callbacks see only their own entry; the
        // pointer refers into this level's folders vector.
        m_found = nullptr;
        // Never into a linked folder: a link to a folder above would never end.
        if (recursive && !(entry.attributes & platform::file_attribute_reparse_point)
            && !find(path, file_mask, folder_mask, recursive, give_way))
            return false;
    }
    return true;
}

bool Finder::find_drives()
{
    std::u16string my_documents = expand_path_macros(u"%my_documents%");
    log() << u"find_drives: mydoc={" + my_documents + u"}\n";
    // Cards for which is_path_under(card, documents folder) holds are logged and skipped. A false
    // from on_folder stops the loop, but find_drives still returns true.
    for (auto& card : platform::storage_cards()) {
        if (liba::is_path_under(card, my_documents)) {
            log() << u"skipping result={" + card + u"}\n";
            continue;
        }
        log() << u"returning result={" + card + u"}\n";
        if (!on_folder(card))
            break;
    }
    return true;
}

}
