/*
 * Chooses where a new recording goes and makes its file, and tidies up files that never took
 * audio, along with their bookmark files. It also keeps aside an insert's part beside its target.
 * Each function works on the file system by path and shares no state. holds_audio decides whether
 * remove_if_never_written may delete a file.
 */
#include "model/RecordingFiles.h"

#include "audio/chains/ChainFactory.h"
#include "audio/readers/FileReader.h"
#include "liba/Conversion.h"
#include "liba/DateTime.h"
#include "liba/Path.h"
#include "model/FileHelpers.h"
#include "model/RangeMarkList.h"
#include "model/Settings.h"
#include "os/File.h"
#include "os/FileInfo.h"
#include "os/FileSystem.h"
#include "os/PathMacros.h"

std::u16string new_recording_folder(const std::u16string& folder, const Settings& settings)
{
    // Without a default folder the caller's folder is used as it is. With one but no date folder,
    // the settings' folder is used.
    if (!settings.default_folder)
        return folder;
    if (!settings.date_folder)
        return settings.folder;
    const liba::DateTime today = liba::DateTime::now();
    // Named year-month-day with a two-digit month and day: month 3 and day 7 end in "-03-07".
    const std::u16string dated = liba::join_path(settings.folder,
        liba::number_text(today.year()) + u"-" + two_digit_text(today.month()) + u"-"
            + two_digit_text(today.day()));
    os::create_directories(dated);
    return dated;
}

std::u16string new_recording_file(const std::u16string& folder, const Settings& settings)
{
    // Any codec other than mp3, including an empty one, gets a wav name.
    const std::u16string extension = settings.codec == u"mp3" ? u"mp3" : u"wav";
    std::u16string path = settings.include_date ? recording_file_name(folder, settings.prefix, extension)
                                                : unique_file_path(folder, settings.prefix, extension);
    // Opening for writing both tests the folder and creates the file, so the name stays taken.
    auto created = [](const std::u16string& name) {
        return !name.empty() && os::File(name, os::File::Mode::write).is_ok();
    };
    if (created(path))
        return path;
    // The documents folder always gets the dated name, whatever include_date says.
    path = recording_file_name(os::expand_path_macros(u"%my_documents%"), settings.prefix, extension);
    return created(path) ? path : std::u16string();
}

bool remove_if_never_written(const std::u16string& path)
{
    const os::FileInfo file(path);
    // A missing file, a folder or a file with audio is kept. A failed remove also returns false
    // and leaves the marks where they are.
    if (!file.exists() || file.is_directory() || holds_audio(path) || !os::FileInfo(path).remove())
        return false;
    os::FileInfo(bookmark_file_name(path)).remove();
    return true;
}

bool holds_audio(const std::u16string& path)
{
    const os::FileInfo file(path);
    if (!file.exists() || file.is_directory() || file.size() == 0)
        return false;
    // A WAV writer gives a new file its header at once: a header alone is no audio.
    auto chain = audio::create_play_chain(path);
    // A file that no play chain opens counts as holding audio, so it is never removed as empty.
    return !chain || chain->get_reader()->get_length_bytes() > 0;
}

void forget_bookmarks(const std::u16string& path)
{
    const std::u16string marks = bookmark_file_name(path);
    // When the bookmark file cannot be removed, saving an empty list over it empties it.
    if (os::FileInfo(marks).exists() && !os::FileInfo(marks).remove())
        RangeMarkList().save(marks);
}

std::u16string keep_part(
    const std::u16string& part, const std::u16string& target, const std::u16string& format)
{
    // For a target "talk.wav" the part gets a free name built from "talk insert" in the target's
    // folder.
    const std::u16string name = unique_file_path(liba::get_directory(target),
        liba::get_file_title(target) + u" insert", format == u"mp3" ? u"mp3" : u"wav");
    // When no name is free or the move fails, the part stays where it is under its own name, with
    // its marks.
    if (name.empty() || !os::FileInfo(part).move_to(name))
        return part;
    const std::u16string marks = bookmark_file_name(part);
    // The marks follow only after the audio has moved.
    if (os::FileInfo(marks).exists())
        os::FileInfo(marks).move_to(bookmark_file_name(name));
    return name;
}
