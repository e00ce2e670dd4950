#pragma once

#include "platform/core/EndRequest.h"
#include "platform/core/StagedBatch.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace os {
class FileInfo;
}

// Delete, copy, move and rename over lists of files and folders, folders
// recursively. Every question, error and progress step goes through a
// virtual hook; a file explorer derives its own manager to ask the user.
// The base class answers on its own: questions abort, errors stop, progress
// goes on.
//
// Operations and error hooks return true to go on with the next item and
// false to stop the whole operation. A symbolic link is an item of its own:
// it is removed, moved or copied as a link and never walked into, and its
// target's read-only state is neither asked about nor changed. A file never
// replaces a folder, nor a folder a file. A copy takes its target's name only
// once it is whole and on the disk (platform/core/StagedFile.h); within a
// list, the copies take their names together (platform/core/StagedBatch.h):
// once the batch holds all the files it may (StagedBatch::most_files) or
// batch_bytes bytes, before a name waited
// for is asked about, and at the end of the list, however it ends. A move's
// source, and a folder moved, is removed only then.
class FileManager {
public:
    using PathList = std::vector<std::u16string>;

    // The answers of the question hooks. Any value other than 1 to 4 goes
    // ahead like yes; all and skip_all stand for the rest of the manager's life.
    enum class Answer {
        yes = 0, // go ahead with this item
        skip = 1, // skip it; ask again next time
        all = 2, // go ahead with this and every later item, without asking
        skip_all = 3, // skip this and every later item, without asking
        abort = 4, // abort the whole operation
    };

    // Work counted per folder and per file (a link is a file), on top of the
    // files' bytes, so that the total moves over empty files too.
    static constexpr uint64_t folder_work = 1000;
    static constexpr uint64_t file_work = 1000;
    // The most bytes of the copies that wait for their names.
    static constexpr uint64_t batch_bytes = 64 << 20;

    // Whether the path is, or holds, a file that must stay where it is and
    // not be written over (what a running recording writes to).
    using InUse = std::function<bool(const std::u16string& path)>;

    // Nothing is in use. give_way is asked while the work is counted and at
    // every block of a copy: true stops the operation, as a cancel does.
    FileManager() = default;
    explicit FileManager(InUse in_use, platform::GiveWay give_way = {});
    virtual ~FileManager() = default;

    virtual bool delete_files(const PathList& paths);
    virtual bool copy_files(const PathList& paths, const std::u16string& destination);
    virtual bool move_files(const PathList& paths, const std::u16string& destination);
    // Renames within the item's folder; the new name is one plain name.
    virtual bool rename(const std::u16string& path, const std::u16string& new_name);

    virtual bool delete_file(const std::u16string& path);
    virtual bool delete_folder(const std::u16string& path);
    virtual bool copy_folder(const std::u16string& source, const std::u16string& target);
    virtual bool copy_file(const std::u16string& source, const std::u16string& target);
    virtual bool move_file(const std::u16string& source, const std::u16string& target);
    virtual bool move_folder(const std::u16string& source, const std::u16string& target);

    virtual Answer on_delete_read_only(const std::u16string&) { return Answer::abort; }

    virtual Answer on_overwrite(const std::u16string&, const std::u16string&) { return Answer::abort; }

    virtual Answer on_overwrite_read_only(const std::u16string&, const std::u16string&) { return Answer::abort; }

    virtual Answer on_move_read_only(const std::u16string&, const std::u16string&) { return Answer::abort; }

    // Results of these two are not consulted: the operation has been refused.
    virtual bool on_recursive_operation_error(const std::u16string&, const std::u16string&) { return true; }

    virtual bool on_self_operation_error(const std::u16string&, const std::u16string&) { return true; }

    // The target is a folder and the source a file, or the reverse: refused
    // before any question, and the operation stops with nothing of the item
    // changed. The result is not consulted.
    virtual bool on_kind_clash(const std::u16string&, const std::u16string&) { return true; }

    virtual bool on_delete_error(const std::u16string&) { return false; }

    virtual bool on_copy_error(const std::u16string&, const std::u16string&) { return false; }

    virtual bool on_move_error(const std::u16string&, const std::u16string&) { return false; }

    // False stops the operation after the current step; a copy asks after every block.
    virtual bool on_progress(const std::u16string&, const std::u16string&, double, double) { return true; }

    // Work in the listed items: file sizes plus file_work per file and
    // folder_work per folder. Stops counting when the manager gives way.
    uint64_t calculate_total(const PathList& paths);
    // The work done, with the bytes of the file being copied, over the
    // total; at most 0.99 (0 when there is no work).
    double get_total_fraction() const;
    // Whether the target may be written: true when it does not exist or the
    // questions allow it. aborted is set when the user aborted, and when a
    // file would replace a folder or a folder a file (refused unasked).
    bool confirm_overwrite(bool& aborted, const std::u16string& source, const std::u16string& target);
    // Refuses copying or moving an item onto itself, a folder into itself, or
    // an item onto one of the other kind, through the matching hook.
    bool check_targets(const PathList& paths, const std::u16string& destination);

    uint64_t total() const { return m_total; }

    // Why the step last told to on_copy_error or on_move_error failed, as the
    // system said (platform/core/Win32Error.h: error_disk_full, ...);
    // error_success when it said nothing.
    uint32_t error() const { return m_error; }

    // Whether the last delete_file, copy_file or move_file acted on its file:
    // false when an answer kept the file as it was, or the step failed.
    bool carried_out() const { return m_carried_out; }

    uint64_t done() const { return m_done; }

private:
    enum class Decision { Go, Skip, Abort };
    // What a walk over a folder's entries does to each.
    enum class EntryAction { remove, copy, move };
    class ManagerFinder;
    static Decision decide(Answer answer);
    template<typename Question>
    static Decision ask(Answer& standing, Question question);

    bool run_list(const PathList& paths, const std::u16string& destination, EntryAction action);
    bool create_target_folder(const std::u16string& target);
    // confirm_overwrite for what was found at the target.
    bool confirm_overwrite(bool& aborted, const std::u16string& source, const os::FileInfo& there);
    // The first step of copying or moving one item: progress, then the self
    // check. What is at the target, or nothing when the step ends there.
    std::optional<os::FileInfo> begin_transfer(const std::u16string& source, const std::u16string& target, double fraction);
    // Copies or moves a folder entry by entry into the target folder.
    bool transfer_folder(const std::u16string& source, const std::u16string& target, EntryAction action);
    // Copies the bytes into a temporary beside the target, which takes the
    // target's name (replacing a file there, when replace) with the batch it
    // joins (at once outside a list). False is a copy error to report; a
    // failed or aborted copy leaves the target as it was. A file moved keeps
    // its mode and times.
    bool stage_copy(const std::u16string& source, const std::u16string& target, bool replace, bool moving,
        bool& aborted);
    // Gives the waiting copies their names and then removes the sources of
    // those moved, and the folders moved; a copy that failed is told to
    // on_copy_error or on_move_error (the first only), whose answer is returned.
    bool commit_waiting();
    bool commit_batch();
    // commit_waiting when the batch is full, or outside a list; else true.
    bool commit_if_due();
    // Commits first when a copy waits to take the target's name, and looks
    // at the target again.
    bool commit_if_waited_for(os::FileInfo& there);
    // Moves a file or a link the user may overwrite at the target. False is a
    // move error; aborted is set when the copy to another file system was cancelled.
    bool move_item(os::FileInfo& source, const os::FileInfo& there, bool& aborted);
    bool in_use(const std::u16string& path) const;
    // Whether the source at the target would put a file in a folder's place
    // or a folder in a file's; tells on_kind_clash when so.
    bool clashes(const std::u16string& source, const std::u16string& target);
    bool gives_way() const { return platform::gives_way(m_give_way); }

    Answer m_overwrite_answer { Answer::skip };
    Answer m_delete_read_only_answer { Answer::skip };
    Answer m_overwrite_read_only_answer { Answer::skip };
    Answer m_move_read_only_answer { Answer::skip };
    uint64_t m_total { 0 };
    uint64_t m_done { 0 };
    // The bytes of the file being copied, done so far.
    uint64_t m_under_way { 0 };
    bool m_carried_out { false };
    uint32_t m_error { 0 };
    // A copy waiting for its name: what it copies, where, and whether the
    // source goes once it has it.
    struct Waiting {
        std::u16string source;
        std::u16string target;
        bool moving = false;
    };
    platform::StagedBatch m_batch;
    std::vector<Waiting> m_waiting;
    // Folders whose entries were moved, to remove once those have their names.
    std::vector<std::u16string> m_moved_folders;
    // List operations under way (a rename deletes through one).
    int m_lists { 0 };
    InUse m_in_use;
    platform::GiveWay m_give_way;
};
