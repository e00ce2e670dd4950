#include "app/NoticeBox.h"

#include "app/SettingsSkinStore.h"
#include "liba/Path.h"
#include "liba/StringTranslator.h"
#include "model/Document.h"
#include "platform/core/MessageBox.h"
#include "skinner/graphics/TextParts.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using liba::literals::operator""_key;

namespace {

// How a notice's name shows in its words.
enum class Naming {
    none,
    whole, // as the document gives it: a path, a duration
    file_name, // the file's name without its folder
};

struct NoticeWords {
    std::u16string_view caption;
    std::u16string_view message;
    Naming file; // "%src%"
    Naming other; // "%dst%"
};

// A kind left out here would be told with no words: it does not compile.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
NoticeWords words_of(Notice::Kind kind)
{
    using Kind = Notice::Kind;
    switch (kind) {
    case Kind::unplayable:
        return { u"on_play_failed_caption"_key, u"on_play_failed"_key, Naming::whole, Naming::none };
    case Kind::windows_media:
        return { u"NO_WMA_CAPTION"_key, u"NO_WMA"_key, Naming::none, Naming::none };
    case Kind::insert_kept:
        return { u"on_insert_failed_caption"_key, u"on_insert_failed"_key, Naming::file_name, Naming::file_name };
    case Kind::bookmarks_kept_aside:
        return { u"on_bookmarks_damaged_caption"_key, u"on_bookmarks_damaged"_key, Naming::file_name,
            Naming::none };
    case Kind::bookmarks_unsaved:
        return { u"on_bookmarks_unsaved_caption"_key, u"on_bookmarks_unsaved"_key, Naming::whole, Naming::none };
    case Kind::recording_lost:
        return { u"on_recording_error_caption"_key, u"on_recording_lost"_key, Naming::whole, Naming::whole };
    case Kind::recording_failed:
        return { u"on_recording_error_caption"_key, u"on_recording_error"_key, Naming::none, Naming::none };
    case Kind::recording_not_started:
        return { u"on_record_failed_caption"_key, u"on_record_failed"_key, Naming::none, Naming::none };
    case Kind::settings_unsaved:
        return { u"on_settings_unsaved_caption"_key, u"on_settings_unsaved"_key, Naming::whole, Naming::none };
    case Kind::settings_kept_aside:
        return { u"on_settings_damaged_caption"_key, u"on_settings_damaged"_key, Naming::whole, Naming::none };
    case Kind::format_not_recordable:
        return { u"on_format_not_recordable_caption"_key, u"on_format_not_recordable"_key, Naming::file_name,
            Naming::none };
    case Kind::layer_not_recordable:
        return { u"on_format_not_recordable_caption"_key, u"on_layer_not_recordable"_key, Naming::file_name,
            Naming::none };
    }
    // Only a value outside the kinds comes here.
    return {};
}
#pragma GCC diagnostic pop

// A path too long to name a file shows its two ends, about a line's worth each, with an
// ellipsis between: a box lays out and wraps all it is given, a text of many megabytes too.
std::u16string shown_whole(const std::u16string& text)
{
    constexpr std::size_t kept = 128;
    if (text.size() <= kept || liba::fits_path_limits(text))
        return text;
    return skinner::cut_text(text, kept, skinner::TextKeep::both_ends);
}

std::u16string name(const std::u16string& text, Naming naming)
{
    switch (naming) {
    case Naming::none:
        return {};
    case Naming::whole:
        return shown_whole(text);
    case Naming::file_name:
        return liba::get_file_name(text);
    }
    return {};
}

void show_notice(const Notice& notice)
{
    const NoticeWords words = words_of(notice.kind);
    if (words.message.empty())
        return;
    const skinner::Properties& store = get_settings_skin();
    const std::u16string source = name(notice.file, words.file);
    const std::u16string target = name(notice.other, words.other);
    platform::message_box_with_names(store.translate(words.message),
        { { u"%src%", source }, { u"%dst%", target } }, store.translate(words.caption));
}

}

bool tell_notices(Document& document, const std::function<void()>& before_first)
{
    const std::vector<Notice> notices = document.take_notices();
    if (!notices.empty() && before_first)
        before_first();
    for (const Notice& notice : notices)
        show_notice(notice);
    return !notices.empty();
}
