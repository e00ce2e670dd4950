#include "model/DocumentBookmarks.h"

#include "liba/Path.h"
#include "model/FileHelpers.h"
#include "os/FileInfo.h"
#include "os/PathMacros.h"
#include "platform/core/EndRequest.h"

#include <utility>

DocumentBookmarks::DocumentBookmarks(Tell tell)
    : m_tell(std::move(tell))
{
}

void DocumentBookmarks::load(const std::u16string& audio_file)
{
    // A path too long to name a file has no marks beside it.
    m_marks = liba::fits_path_limits(audio_file) ? RangeMarkList::load_beside(audio_file, platform::end_requested)
                                                 : RangeMarkList();
}

void DocumentBookmarks::add(
    std::int64_t position, const std::u16string& name, const std::u16string& audio_file, bool being_recorded)
{
    m_marks.add(position, name);
    save_marks(audio_file, being_recorded);
}

void DocumentBookmarks::save_marks(const std::u16string& audio_file, bool being_recorded)
{
    // A file deleted while it plays (the player reads on from what it opened)
    // takes no marks: they would go to the next file of its name.
    const os::FileInfo audio(audio_file);
    const bool there = being_recorded || (audio.exists() && !audio.is_directory());
    if (there && write_beside(audio_file, m_marks))
        return;
    // The views show what the file holds, not a mark that is lost at the end.
    m_marks = RangeMarkList::load_beside(audio_file);
    // Told once: every mark of a read-only file would say it again.
    if (m_failures.note(audio_file))
        tell_unsaved(audio_file);
}

bool DocumentBookmarks::save_edited(const std::u16string& audio_file, const RangeMarkList& marks)
{
    if (write_beside(audio_file, marks))
        return true;
    // An edit the user asked to keep is told each time it is lost.
    m_failures.note(audio_file);
    tell_unsaved(audio_file);
    return false;
}

bool DocumentBookmarks::write_beside(const std::u16string& audio_file, const RangeMarkList& marks)
{
    std::u16string kept_aside;
    const bool saved = marks.save_beside(audio_file, &kept_aside);
    if (!kept_aside.empty())
        m_tell({ Notice::Kind::bookmarks_kept_aside, kept_aside, {} });
    if (saved)
        m_failures.clear(audio_file);
    return saved;
}

void DocumentBookmarks::tell_unsaved(const std::u16string& audio_file)
{
    m_tell({ Notice::Kind::bookmarks_unsaved, os::expand_path_macros(bookmark_file_name(audio_file)), {} });
}
