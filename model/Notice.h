#pragma once

#include <string>

// Something the document has to tell the user, queued until the user
// interface takes it (`Document::take_notices`), which words it from the
// language file. file and other are what the words name: paths as the
// document knows them, or for a lost recording how long it ran.
struct Notice {
    enum class Kind {
        // The file asked for plays nothing: file.
        unplayable,
        // The same, of a Windows Media file, which has words of its own.
        windows_media,
        // A recorded part that could not go into its target, kept beside it:
        // file is the part, other the target.
        insert_kept,
        // A bookmark file that did not read, kept aside under file.
        bookmarks_kept_aside,
        // The bookmark file file could not take what was saved.
        bookmarks_unsaved,
        // A recording whose file went while it ran: file, and other how long
        // it had recorded.
        recording_lost,
        // A recording that failed; what it wrote is kept.
        recording_failed,
        // A recording that never started: nothing was recorded.
        recording_not_started,
        // The settings file file could not be written.
        settings_unsaved,
        // The settings file did not read: it is kept aside as file, and the
        // settings start from their defaults.
        settings_kept_aside,
        // Nothing can be recorded into file in its format.
        format_not_recordable,
        // Nothing can be recorded into file: it is MPEG audio of Layer I or
        // II, and MP3 recordings are coded in Layer III.
        layer_not_recordable,
    };

    Kind kind;
    std::u16string file;
    std::u16string other;

    bool operator==(const Notice&) const = default;
};
