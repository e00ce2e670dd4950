#pragma once

#include <string>

class Settings;

// The files of recordings: where a new one goes and how it is named, what
// is left when one never wrote, and where an insert's part is kept.

// The folder a new recording goes into: the settings' record folder (with a
// folder of the day in it, made when the settings ask for one) when the
// settings name it, else the folder given.
std::u16string new_recording_folder(const std::u16string& folder, const Settings& settings);
// A name in the folder that no file has yet, by the settings' prefix, date
// switch and codec, created empty so that it stays ours; in the documents
// folder when the folder refuses it. Empty when no file can be made.
std::u16string new_recording_file(const std::u16string& folder, const Settings& settings);
// Removes the file, and its marks with it, when the recording never wrote
// audio to it (a disk full from the start): it is empty, or holds only the
// header its writer made at once; whether it did.
bool remove_if_never_written(const std::u16string& path);
// Whether the recording's file holds any audio: anything but nothing or a
// header that counts none.
bool holds_audio(const std::u16string& path);
// A recording that starts over a file starts its marks afresh, on disk too:
// the bookmark file is removed, or emptied when it cannot be.
void forget_bookmarks(const std::u16string& path);
// Gives a part that could not go into its target a name beside it that the
// explorer lists ("<target's title> insert<n>"), in the part's own coding;
// its marks go with it. The part's own name when it cannot be moved.
std::u16string keep_part(
    const std::u16string& part, const std::u16string& target, const std::u16string& format);
