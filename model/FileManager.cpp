#include "model/FileManager.h"

#include "liba/Path.h"
#include "os/File.h"
#include "os/FileInfo.h"
#include "os/FileSystem.h"
#include "os/Finder.h"
#include "os/PathMacros.h"
#include "platform/core/StagedFile.h"
#include "platform/core/Win32Error.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A copy skips the blocks of zeros, so that a sparse source stays sparse.
constexpr std::size_t block_size = 32768;
// A large file is read a megabyte at a time: a block at a time, its system
// calls and progress steps cost a quarter more than cp takes.
constexpr std::size_t largest_step = 1 << 20;

bool is_link(const std::u16string& path)
{
    return os::FileInfo(path).is_link();
}

std::u16string item_name(const std::u16string& path)
{
    return liba::get_file_name(liba::remove_trailing_separator(path));
}

// A copy being written, or one a killed process left: never an item of a walk.
bool is_staged(const std::u16string& path)
{
    return platform::is_staged_file_name(liba::get_file_name(path));
}

// Sizes the work of a file operation: file bytes plus a fixed amount per
// file and per folder, through every sub-folder except linked ones.
class ManagerCalculator : public os::Finder {
public:
    explicit ManagerCalculator(const platform::GiveWay& give_way)
        : m_give_way(give_way)
    {
    }

    bool on_file(const std::u16string& path) override
    {
        if (!is_staged(path))
            m_total += size_of(path) + FileManager::file_work;
        return true;
    }

    bool on_folder(const std::u16string& path) override
    {
        // A linked folder is one item: its link is handled, not what it holds.
        if (is_linked(path)) {
            m_total += FileManager::file_work;
            return true;
        }
        m_total += FileManager::folder_work;
        if (!find(path, u"*", u"*", false, m_give_way))
            m_gave_way = m_gave_way || platform::gives_way(m_give_way);
        return !m_gave_way;
    }

    uint64_t total() const { return m_total; }

    bool gave_way() const { return m_gave_way; }

private:
    // What the folder's listing found of the entry, which it looked at
    // already; an item of the list itself is looked at here.
    uint64_t size_of(const std::u16string& path) const
    {
        const platform::FileStatus* found = found_status();
        return found ? found->size : os::FileInfo(path).size();
    }

    bool is_linked(const std::u16string& path) const
    {
        const platform::FileStatus* found = found_status();
        return found ? (found->attributes & platform::file_attribute_reparse_point) != 0 : os::FileInfo(path).is_link();
    }

    const platform::GiveWay& m_give_way;
    uint64_t m_total { 0 };
    bool m_gave_way { false };
};

// The path as the system takes it and paths compare: macros expanded.
std::u16string native_path(std::u16string_view path)
{
    return liba::normalize_path(os::expand_path_macros(path));
}

// The folder with every link resolved; as written when it cannot be resolved.
std::u16string resolved_folder(std::u16string_view folder)
{
    std::u16string native = native_path(folder);
    std::u16string resolved = native.empty() ? std::u16string() : os::resolve_path(native);
    return resolved.empty() ? native : resolved;
}

// The item's own name is kept: a link names itself, not what it points to.
std::u16string resolved_item(std::u16string_view path)
{
    std::u16string native = native_path(path);
    std::u16string parent = liba::get_parent_directory(native);
    if (parent.empty())
        return native;
    return liba::join_path(resolved_folder(parent), liba::get_file_name(native));
}

// Whether the item at a is the one found at b, also when a linked folder
// leads to it. Nothing is at b: then b is not a, and needs no resolving.
bool same_item(const std::u16string& a, const os::FileInfo& b)
{
    return native_path(a) == native_path(b.path()) || (b.exists() && resolved_item(a) == resolved_item(b.path()));
}

bool is_plain_name(std::u16string_view name)
{
    return !name.empty() && name != u"." && name != u".."
        && name.find_first_of(std::u16string_view(u"/\\\0", 3)) == std::u16string_view::npos;
}

bool is_zero(const char* data, std::size_t size)
{
    static const char zeros[block_size] {};
    return std::memcmp(data, zeros, size) == 0;
}

// What a step of a copy reads: a block for files of up to 64 blocks, so that
// the progress of each moves in steps, up to a megabyte for large ones.
std::size_t copy_step(uint64_t size)
{
    return static_cast<std::size_t>(std::clamp<uint64_t>(size / 64 / block_size * block_size, block_size, largest_step));
}

// Writes what was read at the copy's position: a block of zeros is passed
// over, and the blocks between are written in one call. skipped tells
// whether the last block was passed over, which leaves the copy short.
bool write_skipping_zeros(platform::FileHandle out, const char* data, std::size_t size, bool& skipped)
{
    const auto write = [&](std::size_t from, std::size_t to) {
        return from == to || platform::write_file(out, data + from, to - from) == static_cast<int64_t>(to - from);
    };
    std::size_t run = 0;
    for (std::size_t at = 0; at < size; at += block_size) {
        const std::size_t n = std::min(size - at, block_size);
        skipped = is_zero(data + at, n);
        if (!skipped)
            continue;
        if (!write(run, at) || platform::seek_file(out, static_cast<int64_t>(n), platform::SeekOrigin::Current) < 0)
            return false;
        run = at + n;
    }
    return write(run, size);
}

// A folder itself, not a link to one.
bool is_folder(const os::FileInfo& info)
{
    return info.is_directory() && !info.is_link();
}

// A folder, or a link to one, stands where a file would go, or the reverse.
bool kinds_differ(const std::u16string& source, const std::u16string& target)
{
    const os::FileInfo there(target);
    return there.exists() && os::FileInfo(source).is_directory() != there.is_directory();
}

// A file or a link the user agreed to overwrite is replaced in one step, and
// stays when the link cannot be made.
bool copy_link(const std::u16string& source, const std::u16string& target)
{
    return os::copy_link(native_path(source), native_path(target), os::FileInfo(target).exists());
}

}

// Applies one file operation to each entry of a folder; a step that
// answers false stops the walk.
class FileManager::ManagerFinder : public os::Finder {
public:
    // destination is the folder that receives copied or moved entries.
    ManagerFinder(FileManager& manager, EntryAction action, std::u16string destination = {})
        : m_manager(manager)
        , m_action(action)
        , m_destination(std::move(destination))
    {
    }

    bool on_file(const std::u16string& path) override
    {
        // A copy that a killed process left is not the user's file to carry along.
        if (m_action != EntryAction::remove && is_staged(path))
            return true;
        switch (m_action) {
        case EntryAction::remove:
            return record(m_manager.delete_file(path));
        case EntryAction::copy:
            return record(m_manager.copy_file(path, target_of(path)));
        case EntryAction::move:
            break;
        }
        return record(m_manager.move_file(path, target_of(path)));
    }

    bool on_folder(const std::u16string& path) override
    {
        switch (m_action) {
        case EntryAction::remove:
            return record(m_manager.delete_folder(path));
        case EntryAction::copy:
            return record(m_manager.copy_folder(path, target_of(path)));
        case EntryAction::move:
            break;
        }
        return record(m_manager.move_folder(path, target_of(path)));
    }

    bool stopped() const { return m_stopped; }

private:
    bool record(bool go_on)
    {
        m_stopped = !go_on;
        return go_on;
    }

    std::u16string target_of(const std::u16string& path) const
    {
        return liba::join_path(m_destination, item_name(path));
    }

    bool m_stopped { false };
    FileManager& m_manager;
    EntryAction m_action;
    std::u16string m_destination;
};

FileManager::FileManager(InUse in_use, platform::GiveWay give_way)
    : m_in_use(std::move(in_use))
    , m_give_way(std::move(give_way))
{
}

// A file in use, or a folder holding one, stays where it is, and nothing is
// written over it.
bool FileManager::in_use(const std::u16string& path) const
{
    return m_in_use && m_in_use(path);
}

bool FileManager::clashes(const std::u16string& source, const std::u16string& target)
{
    if (!kinds_differ(source, target))
        return false;
    on_kind_clash(source, target);
    return true;
}

FileManager::Decision FileManager::decide(Answer answer)
{
    switch (answer) {
    case Answer::abort:
        return Decision::Abort;
    case Answer::skip:
    case Answer::skip_all:
        return Decision::Skip;
    default:
        return Decision::Go;
    }
}

template<typename Question>
FileManager::Decision FileManager::ask(Answer& standing, Question question)
{
    if (standing == Answer::all || standing == Answer::skip_all)
        return decide(standing);
    standing = question();
    return decide(standing);
}

uint64_t FileManager::calculate_total(const PathList& paths)
{
    ManagerCalculator calculator(m_give_way);
    for (auto& path : paths) {
        if (calculator.gave_way())
            break;
        if (os::FileInfo(path).is_directory())
            calculator.on_folder(path);
        else
            calculator.on_file(path);
    }
    return calculator.total();
}

double FileManager::get_total_fraction() const
{
    if (m_total == 0)
        return 0.0;
    return std::min(static_cast<double>(m_done + m_under_way) / static_cast<double>(m_total), 0.99);
}

bool FileManager::check_targets(const PathList& paths, const std::u16string& destination)
{
    std::u16string real_destination = resolved_folder(destination);
    for (auto& path : paths) {
        std::u16string name = item_name(path);
        std::u16string target = liba::join_path(destination, name);
        std::u16string real_path = resolved_item(path);
        std::u16string real_target = liba::join_path(real_destination, name);
        if (native_path(path) == native_path(target) || real_path == real_target) {
            on_self_operation_error(path, target);
            return false;
        }
        os::FileInfo info(path);
        if (is_folder(info)
            && (liba::is_path_under(native_path(path), native_path(target))
                || liba::is_path_under(real_path, real_target))) {
            on_recursive_operation_error(path, target);
            return false;
        }
        if (clashes(path, target))
            return false;
    }
    return true;
}

bool FileManager::run_list(const PathList& paths, const std::u16string& destination, EntryAction action)
{
    if (action != EntryAction::remove && !check_targets(paths, destination))
        return false;
    m_done = 0;
    m_under_way = 0;
    m_total = calculate_total(paths);
    if (gives_way())
        return false;
    if (action != EntryAction::remove)
        platform::remove_stale_staged_files();
    on_progress({}, {}, 0.0, 0.0);
    ManagerFinder step(*this, action, destination);
    bool go_on = true;
    ++m_lists;
    for (auto& path : paths) {
        go_on = os::FileInfo(path).is_directory() ? step.on_folder(path) : step.on_file(path);
        if (!go_on)
            break;
    }
    --m_lists;
    // What was copied whole takes its name, however the list ended.
    go_on = commit_waiting() && go_on;
    if (go_on)
        on_progress({}, {}, 1.0, 1.0);
    return go_on;
}

bool FileManager::commit_waiting()
{
    const bool go_on = commit_batch();
    for (const std::u16string& moved : std::exchange(m_moved_folders, {})) {
        os::FileInfo folder(moved);
        folder.set_read_only(false);
        // Fails, harmlessly, while skipped entries remain.
        folder.remove();
    }
    return go_on;
}

bool FileManager::commit_batch()
{
    if (m_batch.size() == 0)
        return true;
    const std::vector<uint32_t> results = m_batch.commit();
    const std::vector<Waiting> waiting = std::move(m_waiting);
    m_waiting.clear();
    bool go_on = true;
    bool told = false;
    for (std::size_t i = 0; i < waiting.size() && i < results.size(); ++i) {
        if (results[i] == platform::error_success) {
            // As the device moves to a card: a source that cannot be removed stays.
            if (waiting[i].moving)
                os::FileInfo(waiting[i].source).remove();
            continue;
        }
        if (told)
            continue;
        told = true;
        m_error = results[i];
        go_on = waiting[i].moving ? on_move_error(waiting[i].source, waiting[i].target)
                                  : on_copy_error(waiting[i].source, waiting[i].target);
    }
    return go_on;
}

bool FileManager::commit_if_due()
{
    if (m_lists == 0 || m_batch.size() >= platform::StagedBatch::most_files() || m_batch.bytes() >= batch_bytes)
        return commit_waiting();
    return true;
}

bool FileManager::commit_if_waited_for(os::FileInfo& there)
{
    if (!m_batch.has_target(native_path(there.path())))
        return true;
    const bool go_on = commit_waiting();
    there = os::FileInfo(there.path());
    return go_on;
}

bool FileManager::delete_files(const PathList& paths)
{
    return run_list(paths, {}, EntryAction::remove);
}

bool FileManager::copy_files(const PathList& paths, const std::u16string& destination)
{
    return run_list(paths, destination, EntryAction::copy);
}

bool FileManager::move_files(const PathList& paths, const std::u16string& destination)
{
    return run_list(paths, destination, EntryAction::move);
}

bool FileManager::confirm_overwrite(bool& aborted, const std::u16string& source, const std::u16string& target)
{
    return confirm_overwrite(aborted, source, os::FileInfo(target));
}

bool FileManager::confirm_overwrite(bool& aborted, const std::u16string& source, const os::FileInfo& info)
{
    aborted = false;
    const std::u16string& target = info.path();
    if (!info.exists())
        return true;
    if (clashes(source, target)) {
        aborted = true;
        return false;
    }
    Decision decision = ask(m_overwrite_answer, [&] { return on_overwrite(source, target); });
    if (decision != Decision::Go) {
        aborted = decision == Decision::Abort;
        return false;
    }
    // A link is replaced, so what it points to is not what gets overwritten.
    if (!info.is_read_only() || info.is_link())
        return true;
    decision = ask(m_overwrite_read_only_answer, [&] { return on_overwrite_read_only(source, target); });
    aborted = decision == Decision::Abort;
    return decision == Decision::Go;
}

bool FileManager::delete_file(const std::u16string& path)
{
    m_carried_out = false;
    if (!on_progress(path, {}, 0.5, get_total_fraction()))
        return false;
    if (in_use(path))
        return on_delete_error(path);
    os::FileInfo info(path);
    // A link's read-only state is its target's, which deleting the link leaves alone.
    if (info.is_read_only() && !info.is_link()) {
        Decision decision = ask(m_delete_read_only_answer, [&] { return on_delete_read_only(path); });
        if (decision != Decision::Go)
            return decision == Decision::Skip;
        info.set_read_only(false);
    }
    // Gone already (another program deleted it): what was asked for is done.
    if (!info.remove() && info.error() != platform::error_file_not_found)
        return on_delete_error(path);
    m_carried_out = true;
    m_done += info.size() + file_work;
    return on_progress(path, {}, 1.0, get_total_fraction());
}

bool FileManager::delete_folder(const std::u16string& path)
{
    os::FileInfo info(path);
    if (info.is_link())
        return delete_file(path);
    ManagerFinder finder(*this, EntryAction::remove);
    finder.find(path, u"*", u"*", false);
    bool go_on = !finder.stopped();
    // A folder that keeps skipped entries stays without a word; any other failure is reported.
    if (go_on && !info.remove() && info.error() != platform::error_dir_not_empty
        && info.error() != platform::error_already_exists)
        go_on = on_delete_error(path);
    m_done += folder_work;
    bool progress = on_progress(path, {}, 1.0, get_total_fraction());
    return progress && go_on;
}

bool FileManager::create_target_folder(const std::u16string& target)
{
    std::u16string folder = liba::remove_trailing_separator(target);
    os::FileInfo info(folder);
    if (info.exists())
        return is_folder(info);
    const std::u16string parent = liba::get_parent_directory(folder);
    if (!os::FileInfo(parent).create_directory(liba::get_file_name(folder)))
        return false;
    // The new folder's entry reaches the disk with the copies made in it.
    m_batch.add_folder(native_path(parent));
    return true;
}

bool FileManager::copy_folder(const std::u16string& source, const std::u16string& target)
{
    return transfer_folder(source, target, EntryAction::copy);
}

bool FileManager::transfer_folder(
    const std::u16string& source, const std::u16string& target, EntryAction action)
{
    bool move = action == EntryAction::move;
    m_error = platform::error_success;
    if (is_link(source))
        return move ? move_file(source, target) : copy_file(source, target);
    if (clashes(source, target))
        return false;
    if (!create_target_folder(target))
        return move ? on_move_error(source, target) : on_copy_error(source, target);
    ManagerFinder finder(*this, action, target);
    finder.find(source, u"*", u"*", false);
    // The sources moved by a copy go with their batch, and their folder after them.
    if (move) {
        m_moved_folders.push_back(source);
        if (!commit_if_due())
            return false;
    }
    m_done += folder_work;
    bool progress = on_progress(source, {}, 1.0, get_total_fraction());
    return progress && !finder.stopped();
}

std::optional<os::FileInfo> FileManager::begin_transfer(
    const std::u16string& source, const std::u16string& target, double fraction)
{
    m_error = platform::error_success;
    if (!on_progress(source, target, fraction, get_total_fraction()))
        return std::nullopt;
    os::FileInfo there(target);
    // Reached through a linked folder, the target may be the source itself.
    if (same_item(source, there)) {
        on_self_operation_error(source, target);
        return std::nullopt;
    }
    return there;
}

bool FileManager::copy_file(const std::u16string& source, const std::u16string& target)
{
    m_carried_out = false;
    std::optional<os::FileInfo> there = begin_transfer(source, target, 0.0);
    if (!there)
        return false;
    if (in_use(target))
        return on_copy_error(source, target);
    if (!commit_if_waited_for(*there))
        return false;
    bool aborted = false;
    if (confirm_overwrite(aborted, source, *there)) {
        os::FileInfo info(source);
        bool copied = false;
        // What is there stays until the copy is whole.
        if (info.is_link() && info.is_directory())
            copied = copy_link(source, target);
        else
            copied = stage_copy(source, target, there->exists(), false, aborted);
        if (!copied)
            return on_copy_error(source, target);
        m_carried_out = !aborted;
        if (m_carried_out)
            m_done += file_work;
        if (!commit_if_due())
            return false;
    }
    if (!on_progress(source, target, 1.0, get_total_fraction()))
        return false;
    return !aborted;
}

bool FileManager::stage_copy(const std::u16string& source, const std::u16string& target, bool replace, bool moving,
    bool& aborted)
{
    aborted = false;
    os::File in(source, os::File::Mode::read);
    if (!in.is_ok())
        return false;
    const uint64_t size = in.size();
    // The list swept as it began.
    auto staged = std::make_unique<platform::StagedFile>(native_path(target), platform::StagedFile::Options { .sweep = false });
    platform::StagedFile& out = *staged;
    if (out.handle() == platform::no_file) {
        m_error = out.error();
        return false;
    }

    // Zero blocks are skipped and the length set at the end, so a sparse
    // source stays sparse; the copy is never sized before it holds its bytes.
    bool ok = true;
    const std::size_t step = copy_step(size);
    // No larger than the file: a small file's copy clears no more than it reads.
    std::vector<char> buffer(static_cast<std::size_t>(std::min<uint64_t>(std::max<uint64_t>(size, 1), step)));
    uint64_t position = 0;
    bool skipped = false;
    while (position < size) {
        std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(size - position, step));
        // A short read (the source shrank or failed) must not leave stale bytes in the copy.
        if (in.read(buffer.data(), n) != n) {
            ok = false;
            break;
        }
        if (!write_skipping_zeros(out.handle(), buffer.data(), n, skipped)) {
            m_error = platform::last_file_error();
            ok = false;
            break;
        }
        position += n;
        m_under_way = position;
        if (gives_way()
            || !on_progress(source, target, static_cast<double>(position) / static_cast<double>(size),
                get_total_fraction())) {
            aborted = true;
            break;
        }
    }
    m_under_way = 0;
    m_done += size;
    ok = ok && !aborted;
    if (ok && skipped && !out.set_length(size)) {
        m_error = platform::last_file_error();
        ok = false;
    }
    if (ok && moving)
        out.take_mode_and_times_of(native_path(source));
    if (!ok) {
        out.discard();
        return aborted;
    }
    m_batch.add(std::move(staged), replace, size);
    m_waiting.push_back({ source, target, moving });
    return true;
}

bool FileManager::move_file(const std::u16string& source, const std::u16string& target)
{
    m_carried_out = false;
    std::optional<os::FileInfo> there = begin_transfer(source, target, 0.5);
    if (!there)
        return false;
    if (in_use(source) || in_use(target))
        return on_move_error(source, target);
    if (clashes(source, target))
        return false;
    os::FileInfo info(source);
    if (info.is_read_only() && !info.is_link()) {
        Decision decision = ask(m_move_read_only_answer, [&] { return on_move_read_only(source, target); });
        if (decision != Decision::Go)
            return decision == Decision::Skip;
    }
    if (!commit_if_waited_for(*there))
        return false;
    bool aborted = false;
    if (confirm_overwrite(aborted, source, *there)) {
        if (!move_item(info, *there, aborted))
            return on_move_error(source, target);
        m_carried_out = !aborted;
        if (!commit_if_due())
            return false;
    }
    bool progress = on_progress(source, target, 1.0, get_total_fraction());
    return progress && !aborted;
}

bool FileManager::move_item(os::FileInfo& source, const os::FileInfo& there, bool& aborted)
{
    const std::u16string& target = there.path();
    // What the user agreed to overwrite stays until the source takes its place.
    const bool replace = there.exists();
    if (source.rename_to(target, replace)) {
        m_done += source.size() + file_work;
        return true;
    }
    if (source.error() != platform::error_not_same_device) {
        m_error = source.error();
        return false;
    }
    if (source.is_link()) {
        if (!os::copy_link(native_path(source.path()), native_path(target), replace))
            return false;
        m_done += source.size();
        // As the device moves to a card: a source that cannot be removed stays.
        source.remove();
    } else if (!stage_copy(source.path(), target, replace, true, aborted) || aborted) {
        // A cancelled copy is no error; the source stays where it was.
        return aborted;
    }
    // A copy's source goes once the copy has its name (commit_waiting).
    m_done += file_work;
    return true;
}

bool FileManager::move_folder(const std::u16string& source, const std::u16string& target)
{
    return transfer_folder(source, target, EntryAction::move);
}

bool FileManager::rename(const std::u16string& path, const std::u16string& new_name)
{
    // Anything but one plain name could point the target at another folder, even the item's own.
    if (!is_plain_name(new_name))
        return false;
    std::u16string item = liba::remove_trailing_separator(path);
    std::u16string target = liba::join_path(liba::get_directory(item), new_name);
    if (in_use(item) || in_use(target))
        return false;
    if (same_item(item, os::FileInfo(target)))
        return true;
    bool aborted = false;
    if (!confirm_overwrite(aborted, item, target))
        return !aborted;
    os::FileInfo there(target);
    os::FileInfo renamed(item);
    // A file or a link takes the other's place in one step, so that nothing
    // is lost to a kill between; a folder cannot, and what it replaces goes first.
    if (!there.exists() || !(is_folder(there) || is_folder(renamed)))
        return renamed.rename_to(target, there.exists());
    if (!delete_files({ target }))
        return false;
    return renamed.move_to(target);
}
