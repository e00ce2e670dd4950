#include "app/explorer/ExplorerManager.h"

#include "app/ErrorBox.h"
#include "app/explorer/ConfirmForm.h"
#include "dialogs/ErrorForm.h"
#include "liba/Path.h"
#include "liba/StringTranslator.h"
#include "model/Document.h"
#include "model/FileHelpers.h"
#include "os/FileInfo.h"
#include "os/FileSystem.h"
#include "os/PathMacros.h"
#include "platform/core/Clock.h"
#include "platform/core/EndRequest.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Win32Error.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "skinner/core/FormImpl.h"
#include "skinner/core/FormsDisabler.h"
#include "skinner/core/MessageLoop.h"
#include "skinner/skin/Properties.h"

using liba::literals::operator""_key;

namespace {

std::u16string name_of(std::u16string_view path)
{
    return liba::get_file_name(liba::remove_trailing_separator(path));
}

bool is_plain_file(const std::u16string& path)
{
    const os::FileInfo info(path);
    return info.exists() && !info.is_directory();
}

// Clears the read-only state of a file, not of what a link points to.
bool writable(const std::u16string& path)
{
    os::FileInfo info(path);
    return info.is_link() || !info.is_read_only() || info.set_read_only(false);
}

// What the running recording writes to stays where it is.
bool recording_uses(const std::u16string& path)
{
    const Document* document = Document::instance();
    return document && document->is_file_in_use(path);
}

// Playback of the file, or of a file inside the folder, ends before the
// file goes: a player must not read a file that moved or was written over.
void stop_playing(std::u16string_view path)
{
    Document* document = Document::instance();
    if (!document || !document->is_playing() || path.empty())
        return;
    const std::u16string current = os::expand_path_macros(document->get_current_file());
    if (current.empty() || !liba::is_path_under(os::expand_path_macros(path), current))
        return;
    document->stop();
    document->notify(Document::Changes {});
}

// The program is asked to end: by a termination signal, or by the desktop.
bool closing()
{
    return platform::end_requested() || platform::close_requested();
}

}

ExplorerManager::ExplorerManager(
    skinner::Form& parent, skinner::Properties& properties, std::u16string_view confirm_form)
    : FileManager(recording_uses, [this] { return stop_asked(); })
    , m_parent(parent)
    , m_properties(properties)
    , m_confirm_form(confirm_form)
    , m_progress(&parent, properties)
{
}

ExplorerManager::~ExplorerManager() = default;

std::u16string ExplorerManager::message_text(
    std::u16string_view key, std::u16string_view source, std::u16string_view target) const
{
    return platform::with_names(
        m_parent.properties().translate(key), { { u"%src%", source }, { u"%dst%", target } });
}

// The names go in apart from the sentence, so that a long one gives way to its words.
int ExplorerManager::ask(std::u16string_view key, std::u16string_view source, std::u16string_view target)
{
    ConfirmForm form(&m_parent, m_properties, m_confirm_form);
    form.set_texts(m_parent.properties().translate(std::u16string(key) + u"_caption"),
        m_parent.properties().translate(key), { { u"%src%", source }, { u"%dst%", target } });
    if (!m_in_view.empty())
        form.leave_in_view(m_in_view);
    return form.ask();
}

void ExplorerManager::report(std::u16string_view key, std::u16string_view source, std::u16string_view target)
{
    const std::u16string caption = m_parent.properties().translate(std::u16string(key) + u"_caption");
    put_box_on_stderr(caption, message_text(key, source, target));
    ErrorForm form(&m_parent, m_properties);
    form.set_texts(
        caption, m_parent.properties().translate(key), { { u"%src%", source }, { u"%dst%", target } });
    form.do_modal();
}

// Questions and reports

FileManager::Answer ExplorerManager::on_delete_read_only(const std::u16string& path)
{
    return Answer(ask(u"on_delete_read_only", path, {}));
}

FileManager::Answer ExplorerManager::on_overwrite(const std::u16string&, const std::u16string& target)
{
    return Answer(ask(u"on_overwrite", {}, name_of(target)));
}

FileManager::Answer ExplorerManager::on_overwrite_read_only(
    const std::u16string&, const std::u16string& target)
{
    return Answer(ask(u"on_overwrite_read_only", {}, name_of(target)));
}

FileManager::Answer ExplorerManager::on_move_read_only(const std::u16string& source, const std::u16string&)
{
    return Answer(ask(u"on_move_read_only", name_of(source), {}));
}

bool ExplorerManager::on_recursive_operation_error(const std::u16string& source, const std::u16string& target)
{
    report(u"on_recursive_operation_error", source, target);
    return true;
}

bool ExplorerManager::on_self_operation_error(const std::u16string& source, const std::u16string& target)
{
    report(u"on_self_operation_error", source, target);
    return true;
}

bool ExplorerManager::on_kind_clash(const std::u16string&, const std::u16string& target)
{
    m_refused = true;
    report(os::FileInfo(target).is_directory() ? u"on_folder_in_the_way" : u"on_file_in_the_way", {},
        name_of(target));
    return true;
}

bool ExplorerManager::on_delete_error(const std::u16string& path)
{
    report(u"on_delete_error", name_of(path), {});
    return false;
}

bool ExplorerManager::on_copy_error(const std::u16string& source, const std::u16string&)
{
    const bool full = error() == platform::error_disk_full;
    report(full ? u"on_copy_disk_full"_key : u"on_copy_error"_key, name_of(source), {});
    return false;
}

bool ExplorerManager::on_move_error(const std::u16string& source, const std::u16string&)
{
    const bool full = error() == platform::error_disk_full;
    report(full ? u"on_move_disk_full"_key : u"on_move_error"_key, name_of(source), {});
    return false;
}

bool ExplorerManager::stop_asked()
{
    skinner::process_pending_messages();
    return closing() || m_progress.is_cancelled();
}

bool ExplorerManager::on_progress(
    const std::u16string& path, const std::u16string&, double file_fraction, double total_fraction)
{
    if (closing())
        m_progress.cancel();
    // Between two paints nothing of the form changes, and a pump paints nothing.
    const std::uint32_t now = platform::tick_count();
    if (!m_shown_at || now - *m_shown_at >= paint_interval_ms) {
        m_shown_at = now;
        m_progress.set_progress(name_of(path), file_fraction, total_fraction);
    }
    skinner::process_pending_messages();
    return !m_progress.is_cancelled();
}

// List operations

FileManager::PathList ExplorerManager::add_bookmark_files(const PathList& paths)
{
    PathList expanded;
    m_companions.clear();
    m_carried.clear();
    for (const std::u16string& path : paths) {
        expanded.push_back(path);
        if (os::FileInfo(path).is_directory())
            continue;
        const std::u16string bookmarks = bookmark_file_name(path);
        if (!is_plain_file(bookmarks))
            continue;
        expanded.push_back(bookmarks);
        m_companions[bookmarks] = path;
    }
    return expanded;
}

const std::u16string* ExplorerManager::audio_of(const std::u16string& path) const
{
    const auto found = m_companions.find(path);
    return found == m_companions.end() ? nullptr : &found->second;
}

void ExplorerManager::remove_marks_of(const std::u16string& audio_file)
{
    const std::u16string bookmarks = bookmark_file_name(audio_file);
    if (is_plain_file(bookmarks) && writable(bookmarks))
        os::FileInfo(bookmarks).remove();
}

template<typename Step>
bool ExplorerManager::follow(
    const std::u16string& source, const std::u16string& target, bool source_goes, Step step)
{
    const std::u16string* audio = audio_of(source);
    if (!audio) {
        // A file that replaces another without marks of its own takes the
        // other's marks away: they marked audio that is gone.
        const bool replaces = !target.empty() && is_plain_file(target);
        const bool brings_marks = is_plain_file(bookmark_file_name(source));
        const bool go_on = step();
        if (carried_out() && m_companions.contains(bookmark_file_name(source)))
            m_carried.insert(source);
        if (carried_out() && replaces && !brings_marks)
            remove_marks_of(target);
        return go_on;
    }
    if (!m_carried.contains(*audio))
        return true;
    // Answered already with its audio file, it is asked nothing: a read-only
    // state that would ask gives way, and so does an old bookmark file at the
    // target, which belonged to the audio file replaced there.
    if (source_goes)
        writable(source);
    if (!target.empty() && os::FileInfo(target).exists()) {
        os::FileInfo old(target);
        if (old.is_directory() || !writable(target) || !old.remove())
            return true;
    }
    return step();
}

template<typename Operation>
bool ExplorerManager::run_list(std::u16string_view key, PathList paths, Operation operation)
{
    const skinner::Properties& texts = m_parent.properties();
    m_progress.set_texts(texts.translate(std::u16string(key) + u"_caption"), texts.translate(key));
    m_progress.set_progress({}, 0.0, 0.0);
    m_progress.show(true);
    m_shown_at.reset();
    bool result = false;
    {
        skinner::FormsDisabler disabler(m_progress);
        // On the screen, and the question that led here gone from it, before
        // the operation counts what it has to do, which takes a while in a
        // large folder, and before the first file goes.
        skinner::process_pending_messages();
        platform::present_screen_now();
        result = operation(add_bookmark_files(paths));
    }
    m_companions.clear();
    m_carried.clear();
    m_progress.show(false);
    m_parent.window().set_foreground();
    // Gone from the screen as the work ends, before the caller lists the
    // folder anew, which takes a while in a large one.
    skinner::process_pending_messages();
    platform::present_screen_now();
    return result;
}

// The lists and the destination are copied as the operation begins: what the
// caller passed may change while the progress form pumps (a hand-over or a
// timed start shows another folder), and the work goes where it was checked.
bool ExplorerManager::delete_files(const PathList& paths)
{
    return run_list(u"on_progress_delete", PathList(paths),
        [this](const PathList& list) { return FileManager::delete_files(list); });
}

bool ExplorerManager::copy_files(const PathList& paths, const std::u16string& destination)
{
    return run_list(u"on_progress_copy", PathList(paths),
        [this, fixed = destination](const PathList& list) { return FileManager::copy_files(list, fixed); });
}

bool ExplorerManager::move_files(const PathList& paths, const std::u16string& destination)
{
    return run_list(u"on_progress_move", PathList(paths),
        [this, fixed = destination](const PathList& list) { return FileManager::move_files(list, fixed); });
}

bool ExplorerManager::delete_file(const std::u16string& path)
{
    return follow(path, {}, true, [&] {
        stop_playing(path);
        return FileManager::delete_file(path);
    });
}

bool ExplorerManager::copy_file(const std::u16string& source, const std::u16string& target)
{
    return follow(source, target, false, [&] {
        stop_playing(target);
        return FileManager::copy_file(source, target);
    });
}

bool ExplorerManager::move_file(const std::u16string& source, const std::u16string& target)
{
    return follow(source, target, true, [&] {
        stop_playing(source);
        stop_playing(target);
        return FileManager::move_file(source, target);
    });
}

// Rename

namespace {

// A free name beside the item for the step between two spellings of its name.
std::u16string step_name(const std::u16string& folder, const std::u16string& name)
{
    const std::u16string free = unique_file_name(folder, name + u".renaming", u"tmp");
    return free.empty() ? free : free + u".tmp";
}

// The item under its step name takes the new spelling, replacing nothing, or
// goes back to its old name.
bool finish_respelling(const std::u16string& folder, const std::u16string& step,
    const std::u16string& old_name, const std::u16string& new_name)
{
    os::FileInfo stepped(liba::join_path(folder, step));
    if (stepped.rename_to(liba::join_path(folder, new_name), false))
        return true;
    stepped.rename_to(liba::join_path(folder, old_name), false);
    return false;
}

}

bool ExplorerManager::one_file(const std::u16string& a, const std::u16string& b) const
{
    return os::same_file(a, b);
}

bool ExplorerManager::rename(const std::u16string& path, const std::u16string& new_name)
{
    const std::u16string item = liba::remove_trailing_separator(path);
    const std::u16string folder = liba::get_directory(item);
    const std::u16string old_name = liba::get_file_name(item);
    const std::u16string target = liba::join_path(folder, new_name);
    stop_playing(item);
    stop_playing(target);
    m_refused = false;
    if (old_name != new_name && one_file(item, target))
        return respell(item, new_name);
    // A file renamed over another takes its place in one step; its bookmarks then go too.
    const bool replaces_file = is_plain_file(target);
    if (!FileManager::rename(item, new_name)) {
        if (old_name != new_name && !m_refused)
            report(u"on_move_error", old_name, new_name);
        return false;
    }
    // Answered no to overwriting: nothing moved, and nothing to report.
    if (os::FileInfo(item).exists())
        return true;
    const std::u16string bookmarks = bookmark_file_name(item);
    const std::u16string new_bookmarks = bookmark_file_name(target);
    if (is_plain_file(bookmarks)) {
        os::FileInfo info(bookmarks);
        info.set_read_only(false);
        info.rename_to(new_bookmarks, replaces_file);
    } else if (replaces_file && is_plain_file(new_bookmarks)) {
        os::FileInfo(new_bookmarks).remove();
    }
    return true;
}

// The new name is the item's own, spelt otherwise, where the file system
// ignores case: no other file is there to ask about, and each step goes
// through a name of its own, since the system would take the new spelling
// for the file that is already there.
bool ExplorerManager::respell(const std::u16string& item, const std::u16string& new_name)
{
    const std::u16string folder = liba::get_directory(item);
    const std::u16string old_name = liba::get_file_name(item);
    const std::u16string step = step_name(folder, old_name);
    if (step.empty() || !FileManager::rename(item, step)
        || !finish_respelling(folder, step, old_name, new_name)) {
        if (!m_refused)
            report(u"on_move_error", old_name, new_name);
        return false;
    }
    const std::u16string bookmarks = bookmark_file_name(item);
    if (!is_plain_file(bookmarks))
        return true;
    const std::u16string marks_name = liba::get_file_name(bookmarks);
    const std::u16string marks_step = step_name(folder, marks_name);
    if (!marks_step.empty() && os::FileInfo(bookmarks).rename_to(liba::join_path(folder, marks_step), false))
        finish_respelling(folder, marks_step, marks_name,
            liba::get_file_name(bookmark_file_name(liba::join_path(folder, new_name))));
    return true;
}
