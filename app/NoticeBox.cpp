#include "app/NoticeBox.h"

#include "app/SettingsSkinStore.h"
#include "liba/Path.h"
#include "liba/StringTranslator.h"
#include "model/Document.h"
#include "platform/core/MessageBox.h"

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
    Notice::Kind kind;
    std::u16string_view caption;
    std::u16string_view message;
    Naming file; // "%src%"
    Naming other; // "%dst%"
};

using Kind = Notice::Kind;

constexpr NoticeWords notice_words[] {
    { Kind::unplayable, u"on_play_failed_caption"_key, u"on_play_failed"_key, Naming::whole, Naming::none },
    { Kind::windows_media, u"NO_WMA_CAPTION"_key, u"NO_WMA"_key, Naming::none, Naming::none },
    { Kind::insert_kept, u"on_insert_failed_caption"_key, u"on_insert_failed"_key, Naming::file_name,
        Naming::file_name },
    { Kind::bookmarks_kept_aside, u"on_bookmarks_damaged_caption"_key, u"on_bookmarks_damaged"_key,
        Naming::file_name, Naming::none },
    { Kind::bookmarks_unsaved, u"on_bookmarks_unsaved_caption"_key, u"on_bookmarks_unsaved"_key, Naming::whole,
        Naming::none },
    { Kind::recording_lost, u"on_recording_error_caption"_key, u"on_recording_lost"_key, Naming::whole,
        Naming::whole },
    { Kind::recording_failed, u"on_recording_error_caption"_key, u"on_recording_error"_key, Naming::none,
        Naming::none },
    { Kind::recording_not_started, u"on_record_failed_caption"_key, u"on_record_failed"_key, Naming::none,
        Naming::none },
    { Kind::settings_unsaved, u"on_settings_unsaved_caption"_key, u"on_settings_unsaved"_key, Naming::whole,
        Naming::none },
    { Kind::format_not_recordable, u"on_format_not_recordable_caption"_key, u"on_format_not_recordable"_key,
        Naming::file_name, Naming::none },
};

std::u16string name(const std::u16string& text, Naming naming)
{
    switch (naming) {
    case Naming::none:
        return {};
    case Naming::whole:
        return text;
    case Naming::file_name:
        return liba::get_file_name(text);
    }
    return {};
}

}

void show_notice(const Notice& notice)
{
    for (const NoticeWords& words : notice_words) {
        if (words.kind != notice.kind)
            continue;
        const skinner::Properties& store = get_settings_skin();
        const std::u16string source = name(notice.file, words.file);
        const std::u16string target = name(notice.other, words.other);
        platform::message_box_with_names(store.translate(words.message),
            { { u"%src%", source }, { u"%dst%", target } }, store.translate(words.caption));
        return;
    }
}

bool tell_notices(Document& document)
{
    const std::vector<Notice> notices = document.take_notices();
    for (const Notice& notice : notices)
        show_notice(notice);
    return !notices.empty();
}
