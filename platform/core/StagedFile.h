#pragma once

#include "platform/core/File.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unistd.h>

// The one way a file is written whole: a copy, a move to another file
// system, a save of the settings, the registry, bookmarks or a play list, a
// conversion. The bytes go to a temporary file in the target's folder, and
// the target's name is taken only once they are whole and on the disk: a
// write cut short (a kill, a crash, a full disk, a cancel, a card pulled)
// never leaves a file under the target's name that is not whole, and a file
// it replaces stays as it was until then.
//
// Where the file system allows, the temporary has no name until the commit:
// a new target takes its name straight from it, and a kill before leaves
// nothing. A temporary that needs a name (a replacing commit renames it over
// the target; a writer opens it by its path; a file system without nameless
// files) gets a hidden one (it begins with '.'), marked as a temporary's
// (is_staged_file_name) so listings leave it out. Each such name is noted in
// the program's journal of them before it is given
// (platform/core/posix/StagedJournal.h), and a sweep
// (remove_stale_staged_files) removes only what that journal lists as made
// by a process that has ended: never a live temporary, never a file that the
// program did not make, whatever its name.
namespace platform {

class StagedFile {
public:
    // What the commit replaces where the target is a symbolic link.
    enum class Link {
        replaced, // the link itself (a copy's target)
        followed, // the file it points to, where it lies; the link stays (a save's)
    };

    struct Options {
        Link link = Link::replaced;
        // The mode of a new file, narrowed by the umask.
        unsigned new_file_mode = 0666;
        // Whether the temporaries that killed writers left go first; a
        // caller that writes many files sweeps once.
        bool sweep = true;
    };

    // Makes the temporary beside the target. It takes the mode of a regular
    // file that the target names (made writable by the owner), else
    // new_file_mode.
    explicit StagedFile(std::u16string_view target, Options options);

    explicit StagedFile(std::u16string_view target)
        : StagedFile(target, Options {})
    {
    }

    // Removes the temporary unless it took the target's name.
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Open for writing while neither committed nor discarded; no_file when
    // the temporary could not be made (error() tells why).
    FileHandle handle() const { return m_fd; }

    uint32_t error() const { return m_error; }

    // The temporary's path, empty while it has none.
    std::u16string path() const;
    // Lets a writer that opens the temporary by its path (the file layer's,
    // which takes a writer's lock of its own) have it: the commit then
    // refuses a temporary that writer still holds open, or that is no longer
    // the file made here. Names the temporary; its path, empty when there is
    // none (error() tells why).
    std::u16string hand_to_writer();

    // Cuts or extends the temporary to the length (a copy that skipped the
    // zero blocks at its end extends it over them as a hole).
    bool set_length(std::uint64_t length);
    // Gives the temporary the mode and the times of the file `source`, as far
    // as the file system keeps them (a file moved rather than copied keeps
    // them). After the last write.
    void take_mode_and_times_of(std::u16string_view source);
    // Brings the temporary's bytes to the disk and closes it, each checked
    // (a sync that fails, as on a card pulled, or a close that reports an
    // error, as a network file system over its quota does, is a failure: the
    // file keeps no name), gives it the target's name and brings the folder
    // to the disk. With replace, what is there is replaced in one step (a
    // file or a link; never a folder); without it, an existing target is
    // never replaced (error_already_exists). On failure the temporary is
    // removed.
    uint32_t commit(bool replace);
    // Removes the temporary.
    void discard();

private:
    friend class StagedBatch;

    // The program's journal of temporaries, looked up when first needed.
    const std::string& journal();
    // Picks a name for the temporary beside the target.
    void choose_temporary_name();
    // Gives the file, made without a name, a temporary's name: noted in the
    // journal first, unless the caller noted the name chosen. 0 or an errno.
    int name_temporary(bool noted);
    // Whether the temporary is whole and the file made here: 0 or an errno.
    int check_written() const;
    // Closes the temporary, the result checked: 0 or an errno.
    int close_checked();
    // Gives the file without a name the target's name, never replacing,
    // then closes it (checked): 0 or an errno.
    int link_to_target();
    // Closes the temporary (checked) and gives it the target's name, noting
    // its temporary name as gone unless the caller does: 0 or an errno.
    int close_and_name(bool replace, bool note_gone);
    // The calls below, through what a test put in: 0 or -1 with errno set,
    // and the folder's sync 0 or its errno.
    static int sync_file(int fd);
    static int sync_file_system(int fd);
    static int sync_folder(const std::string& path);
    // Between two steps of a staged file's life.
    static void step_done();

    std::string m_target;
    // Empty while the file has no name (made with O_TMPFILE): a kill then
    // leaves nothing behind. It has one once a writer needs a path, or as a
    // replacing commit renames it over the target.
    std::string m_temp;
    std::string m_journal;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
    FileHandle m_fd = no_file;
    uint32_t m_error = 0;
    bool m_handed = false;
};

// Makes a symbolic link that holds `points_to` at the target as a staged file
// takes its name: made under a temporary's name beside it (noted in the
// journal as a temporary is), renamed onto it (replace as in
// StagedFile::commit), then the folder synced. A failure at any step leaves
// the target as it was.
uint32_t stage_symbolic_link(std::string_view points_to, std::u16string_view target, bool replace);

// Whether a folder entry's name is that of a staged file's temporary.
bool is_staged_file_name(std::u16string_view name);

// Removes the temporaries that the program's journal lists as made by a
// process that has ended (one that was killed); the number removed. Nothing
// else is opened or touched.
std::size_t remove_stale_staged_files();

// The calls a commit makes to bring the temporary to the disk and to close
// it: fsync(2) and close(2), a batch's syncfs(2), fsync(2) of the folder
// after the rename, and the making of a staged link, unless a test puts in others (a sync or a close
// that fails, one that holds the process where a kill finds it). Each takes
// a descriptor and answers as the system call does. step, when set, is
// called between every two steps of a staged file's life (a test sweeps
// there). Returns those replaced.
struct StagedFileCalls {
    int (*sync)(int fd);
    int (*close)(int fd);
    int (*sync_all)(int fd) = ::syncfs;
    int (*sync_folder)(int fd) = ::fsync;
    void (*step)() = nullptr;
    // Makes a staged symbolic link: symlink(2).
    int (*make_link)(const char* points_to, const char* path) = ::symlink;
};

StagedFileCalls set_staged_file_calls(StagedFileCalls calls);

}
