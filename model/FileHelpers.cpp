/*
 * Helpers for naming and showing files: extension tests, the bookmark file beside an audio file,
 * zero-padded number text, sizes, times and durations as text, and the open-dialog filters. New
 * file names are found by checking the folder for each numbered candidate in turn until one does
 * not exist.
 */
#include "model/FileHelpers.h"

#include "liba/CaseMapping.h"
#include "liba/Conversion.h"
#include "liba/Path.h"
#include "os/FileInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The highest number tried as a name suffix; past it, the naming helpers give an empty string.
constexpr int max_name_number = 9999;

// Indexed by month - 1; used in recording file names.
constexpr std::array<std::u16string_view, 12> month_abbreviations { u"jan", u"feb", u"mar", u"apr", u"may",
    u"jun", u"jul", u"aug", u"sep", u"oct", u"nov", u"dec" };

std::u16string with_extension(
    std::u16string_view folder, std::u16string_view name, std::u16string_view extension)
{
    std::u16string file_name(name);
    if (!extension.empty()) {
        file_name += u'.';
        file_name += extension;
    }
    return liba::join_path(folder, file_name);
}

bool file_exists(std::u16string_view folder, std::u16string_view name, std::u16string_view extension)
{
    return os::FileInfo(with_extension(folder, name, extension)).exists();
}

std::u16string_view month_abbreviation(int month)
{
    // A month outside 1..12 gives an empty abbreviation instead of an index outside the table.
    if (month < 1 || month > 12)
        return u"";
    return month_abbreviations[static_cast<std::size_t>(month - 1)];
}

}

std::u16string get_lower_extension(std::u16string_view path)
{
    return liba::to_lower(liba::get_extension(path));
}

bool is_supported_sound_file(std::u16string_view path)
{
    // Lowered first, so "Song.MP3" and "song.mp3" give the same answer.
    const std::u16string extension = get_lower_extension(path);
    return std::find(sound_extensions.begin(), sound_extensions.end(), extension) != sound_extensions.end();
}

std::u16string bookmark_file_name(std::u16string_view path)
{
    // The whole audio path with ".bm" added: "a.mp3" gives "a.mp3.bm", so "a.mp3" and "a.wav" each
    // get their own file.
    return std::u16string(path) + u".bm";
}

std::u16string two_digit_text(int value)
{
    // Padded or cut to two digits: 7 gives "07", 2024 gives "24".
    std::u16string text = liba::number_text(value);
    if (text.size() == 1)
        return u"0" + text;
    if (text.size() > 2)
        return text.substr(text.size() - 2);
    return text;
}

std::u16string replace_all(std::u16string_view text, std::u16string_view what, std::u16string_view with)
{
    std::u16string result(text);
    if (what.empty())
        return result;
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // (x to xx) is not scanned again and the loop ends.
    for (std::size_t at = result.find(what); at != std::u16string::npos; at = result.find(what, at)) {
        result.replace(at, what.size(), with);
        at += with.size();
    }
    return result;
}

std::u16string file_size_to_text(std::int64_t size)
{
    constexpr std::int64_t kilo = 1024;
    constexpr std::int64_t mega = 1024 * 1024;
    // Zero gives an empty text, not "0B"; 1023 gives "1023B", 2048 gives "2K".
    if (size == 0)
        return {};
    if (size < kilo)
        return liba::number_text(size) + u"B";
    if (size < mega)
        return liba::number_text(size / kilo) + u"K";
    // The tenths by integers: equal to the truncated decimal, without the
    // rounding of a double beyond 2^53 bytes.
    const std::int64_t whole = size / mega;
    // For 1,572,864 bytes: whole is 1, and tenths is 524,288 * 10 / 1,048,576 = 5, giving "1,5M".
    const std::int64_t tenths = (size % mega) * 10 / mega;
    return liba::number_text(whole) + u"," + liba::number_text(tenths) + u"M";
}

std::u16string unique_file_name(
    std::u16string_view folder, std::u16string_view base, std::u16string_view extension)
{
    // Numbers start at 1, so base alone is never returned: with "take1" existing, "take" gives
    // "take2".
    for (int number = 1; number <= max_name_number; ++number) {
        std::u16string candidate = std::u16string(base) + liba::number_text(number);
        if (!file_exists(folder, candidate, extension))
            return candidate;
    }
    return {};
}

std::u16string unique_file_path(
    std::u16string_view folder, std::u16string_view base, std::u16string_view extension)
{
    const std::u16string name = unique_file_name(folder, base, extension);
    if (name.empty())
        return {};
    // Appended rather than swapped in: a base such as "v1.2" must not lose
    // the part after its dot and name a file that exists.
    return with_extension(folder, name, extension);
}

std::u16string recording_file_name(
    std::u16string_view folder, std::u16string_view prefix, std::u16string_view extension)
{
    const liba::DateTime now = liba::DateTime::now();
    std::u16string name;
    if (!prefix.empty()) {
        name += prefix;
        name += u' ';
    }
    // With prefix "Rec" on 5 March 2024 at 09:07:03 this gives "Rec 05 mar 24 09-07-03".
    name += two_digit_text(now.day()) + u" " + std::u16string(month_abbreviation(now.month())) + u" "
        + two_digit_text(now.year()) + u" " + two_digit_text(now.hour()) + u"-" + two_digit_text(now.minute())
        + u"-" + two_digit_text(now.second());

    if (!file_exists(folder, name, extension))
        return with_extension(folder, name, extension);
    // The plain name is tried first; when it is taken, " (2)" through " (9999)" follow, then
    // empty.
    for (int number = 2; number <= max_name_number; ++number) {
        std::u16string candidate = name + u" (" + liba::number_text(number) + u")";
        if (!file_exists(folder, candidate, extension))
            return with_extension(folder, candidate, extension);
    }
    return {};
}

std::u16string format_date_time(const liba::DateTime& time)
{
    // Time first, then month/day/year, each two digits, with two spaces after the comma: "14:30,
    // 03/05/24".
    return two_digit_text(time.hour()) + u":" + two_digit_text(time.minute()) + u",  "
        + two_digit_text(time.month()) + u"/" + two_digit_text(time.day()) + u"/"
        + two_digit_text(time.year());
}

std::u16string format_duration(double seconds)
{
    // Out-of-range and NaN inputs would make the conversion undefined.
    int total = 0;
    if (seconds >= std::numeric_limits<int>::max())
        total = std::numeric_limits<int>::max();
    else if (seconds <= std::numeric_limits<int>::min())
        total = std::numeric_limits<int>::min();
    else if (!std::isnan(seconds))
        total = static_cast<int>(seconds);
    // Hours are not wrapped at a day: 3725 s gives hours 1, minutes (3725 - 3600) / 60 = 2 and
    // rest 5, so "01:02:05".
    const int hours = total / 3600;
    const int minutes = (total - 3600 * hours) / 60;
    const int rest = total - 60 * (total / 60);
    return two_digit_text(hours) + u":" + two_digit_text(minutes) + u":" + two_digit_text(rest);
}

std::vector<FileType> make_open_file_filters()
{
    std::vector<FileType> types;
    // The first filter takes all five extensions together; each filter after it takes one.
    FileType sounds(u"Sound Files(*.mp3,*.wav,*.ogg,*.wma,*.mpc)");
    sounds.extensions = { u"mp3", u"wav", u"ogg", u"wma", u"mpc" };
    types.push_back(std::move(sounds));
    types.emplace_back(u"Mp3 files (*.mp3)", u"mp3");
    types.emplace_back(u"Wav files (*.wav)", u"wav");
    types.emplace_back(u"Ogg files (*.ogg)", u"ogg");
    types.emplace_back(u"Wma files (*.wma)", u"wma");
    types.emplace_back(u"Musepack files (*.mpc)", u"mpc");
    return types;
}
