/*
 * Keeps a registry tree in memory, backed by one text file, reloading it whenever the file's stamp
 * changes and writing it back atomically under an exclusive flock on a companion .lock file. Every
 * public call takes the mutex and reloads if needed first; generation() reloads only after an
 * inotify watch on the folder reported the file's name. change() runs a mutation twice: once as a
 * dry check, then, after taking the file lock and reloading, for real, so writers in other
 * processes do not lose each other's edits.
 */
#include "platform/core/RegistryStore.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/File.h"
#include "platform/core/RegistryTree.h"
#include "platform/core/StagedFile.h"
#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"
#include "platform/core/posix/PosixFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Identity and timestamps of the file: a difference in any field, such as an inode swapped by a
// rename or a ctime bumped by a write, counts as a new file.
struct RegistryStore::FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
    timespec changed {};

    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
            && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
            && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

namespace {

// 16 MiB: 16 << 20 is 16,777,216 bytes.
constexpr std::int64_t largest_file = 16 << 20;

// One process-wide atomic counter, so no two stores or reloads in the process get the same value.
std::uint64_t next_generation()
{
    static std::atomic<std::uint64_t> last { 0 };
    return ++last;
}

RegistryStore::FileStamp stamp_of(const std::string& path)
{
    RegistryStore::FileStamp stamp;
    struct stat st;
    // A missing or unreadable path gives a stamp with exists false and every other field zeroed.
    if (stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

// The whole file, when it can be read and is not larger than largest_file.
bool read_whole(const std::string& path, std::string& text)
{
    const FileHandle file = open_file(from_utf8(path), FileAccess::Read, FileCreation::OpenExisting);
    if (file == no_file)
        return false;
    const std::int64_t size = file_size(file);
    // A file that cannot be sized, is over the limit or reads short is reported as not whole.
    bool whole = size >= 0 && size <= largest_file;
    if (whole) {
        text.resize(static_cast<std::size_t>(size));
        whole = read_file(file, text.data(), text.size()) == size;
    }
    close_file(file);
    return whole;
}

// Holds the store's lock file for writing.
class FileLock {
public:
    // Opens path + ".lock", creating the folder chain after a first failure, then blocks in flock
    // until the exclusive lock is held; any failure other than an interruption leaves the lock not
    // held.
    explicit FileLock(const std::string& path)
    {
        const std::string name = path + ".lock";
        m_fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0 && posix::make_folders(posix::folder_of(path)))
            m_fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        while (flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }

    ~FileLock()
    {
        if (m_fd >= 0)
            close(m_fd); // releases the lock
    }

    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool is_held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}

RegistryStore::RegistryStore(std::string file_path, NameFold fold)
    : m_path(std::move(file_path))
    , m_tree(std::make_unique<RegistryTree>(fold))
    , m_stamp(std::make_unique<FileStamp>())
    , m_generation(next_generation())
{
    m_stamp->inode = static_cast<ino_t>(-1); // never matches: load at first use
    // What a write killed in an earlier run left goes at start.
    remove_stale_staged_files();
}

RegistryStore::~RegistryStore()
{
    stop_watching();
}

std::uint64_t RegistryStore::generation()
{
    std::lock_guard guard(m_mutex);
    // Only a reported touch of the file leads to a stat; otherwise the cached generation is
    // returned.
    if (file_touched())
        reload_if_changed();
    return m_generation;
}

void RegistryStore::stop_watching()
{
    if (m_watch >= 0)
        close(m_watch);
    m_watch = -1;
}

bool RegistryStore::file_touched()
{
    if (m_watch < 0) {
        // Watch the folder, since a replacement renames a new file over the old one.
        m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        const std::string folder = posix::folder_of(m_path);
        // If the watch cannot be added, the descriptor is dropped and the next call starts over.
        if (m_watch >= 0
            && inotify_add_watch(m_watch, folder.empty() ? "." : folder.c_str(),
                   IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
                       | IN_DELETE_SELF | IN_MOVE_SELF)
                < 0)
            stop_watching();
        return true; // what happened before the watch is not known
    }
    // Only the notices queued now: a program that keeps writing into the
    // folder would otherwise keep this reading, and the caller (the trace,
    // on the GUI thread) from ever returning. Later ones wait for the next call.
    int queued = 0;
    // FIONREAD gives the bytes queued at this moment; the read loop stops after that many.
    if (ioctl(m_watch, FIONREAD, &queued) != 0) {
        stop_watching();
        return true;
    }
    // Events carry only leaf names, so the file's leaf is what gets compared.
    const std::string name = m_path.substr(m_path.rfind('/') + 1);
    bool touched = false;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t left = queued; left > 0;) {
        const ssize_t got = read(m_watch, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            break;
        }
        left -= got;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & (IN_IGNORED | IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF)) {
                // The folder went, or notices were lost: look again from the start.
                stop_watching();
                return true;
            }
            if (event->len > 0 && std::strcmp(event->name, name.c_str()) == 0)
                touched = true;
            // Each record is the fixed header followed by len bytes of name, padding included.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return touched;
}

void RegistryStore::reload_if_changed()
{
    const FileStamp now = stamp_of(m_path);
    // An unchanged stamp keeps the tree and the generation; any difference clears the tree and
    // bumps the generation even if the contents turn out the same.
    if (now == *m_stamp)
        return;
    m_generation = next_generation();
    m_tree->clear();
    *m_stamp = now;
    // A file that cannot be read whole is never written over.
    std::string text;
    // A missing file counts as readable and empty; an unreadable one leaves the tree empty and
    // m_readable false, which makes change refuse to write.
    m_readable = !now.exists || read_whole(m_path, text);
    if (m_readable)
        m_tree->parse(text);
}

bool RegistryStore::write_file()
{
    if (write_file_atomically(from_utf8(m_path), m_tree->text(), 0600) != error_success)
        return false;
    *m_stamp = stamp_of(m_path);
    m_generation = next_generation();
    return true;
}

template<typename Change>
bool RegistryStore::change(Change&& apply)
{
    std::lock_guard guard(m_mutex);
    reload_if_changed();
    // Nothing to write: no need for the file lock.
    if (apply(false) == Outcome::unchanged)
        return true;
    FileLock lock(m_path);
    if (!lock.is_held())
        return false;
    reload_if_changed(); // another process may have written since
    if (!m_readable)
        return false;
    // The second call applies the change to the tree freshly loaded under the lock, which may now
    // find it unneeded or refuse it.
    const Outcome outcome = apply(true);
    if (outcome == Outcome::refused)
        return false;
    if (outcome == Outcome::unchanged || write_file())
        return true;
    // Forget the change that did not reach the file.
    m_stamp->inode = static_cast<ino_t>(-1);
    // An inode that matches nothing makes this reload reread the file.
    reload_if_changed();
    return false;
}

bool RegistryStore::create_key(RegistryRoot root, std::u16string_view sub_key)
{
    return change([&](bool apply) {
        // An existing key is a no-op, so creating it twice succeeds without writing.
        if (m_tree->find(root, sub_key))
            return Outcome::unchanged;
        if (!apply)
            return Outcome::changed;
        return m_tree->create(root, sub_key) ? Outcome::changed : Outcome::refused;
    });
}

bool RegistryStore::key_exists(RegistryRoot root, std::u16string_view sub_key)
{
    std::lock_guard guard(m_mutex);
    reload_if_changed();
    return m_tree->find(root, sub_key) != nullptr;
}

bool RegistryStore::set_value(RegistryRoot root, std::u16string_view sub_key, std::u16string_view name,
    std::uint32_t type, std::span<const std::uint8_t> data)
{
    return change([&](bool apply) {
        auto* key = m_tree->find(root, sub_key);
        if (!key)
            return Outcome::refused;
        RegistryValue* value = m_tree->find_value(*key, name);
        // The same type and identical bytes are a no-op; otherwise the value is appended to the
        // key's values or overwritten in place. A missing key refuses.
        if (value && value->type == type && std::equal(value->data.begin(), value->data.end(), data.begin(), data.end()))
            return Outcome::unchanged;
        if (!apply)
            return Outcome::changed;
        if (!value) {
            key->values.push_back({ std::u16string(name), 0, {} });
            value = &key->values.back();
        }
        value->type = type;
        value->data.assign(data.begin(), data.end());
        return Outcome::changed;
    });
}

std::optional<RegistryValue> RegistryStore::get_value(RegistryRoot root, std::u16string_view sub_key,
    std::u16string_view name)
{
    std::lock_guard guard(m_mutex);
    reload_if_changed();
    auto* key = m_tree->find(root, sub_key);
    if (!key)
        return std::nullopt;
    if (const RegistryValue* value = m_tree->find_value(*key, name))
        return *value;
    return std::nullopt;
}

std::optional<std::vector<std::u16string>> RegistryStore::sub_keys(RegistryRoot root, std::u16string_view sub_key)
{
    std::lock_guard guard(m_mutex);
    reload_if_changed();
    auto* key = m_tree->find(root, sub_key);
    if (!key)
        return std::nullopt;
    std::vector<std::u16string> names;
    // Names come in the order of the key's children container.
    for (const auto& [_, sub] : key->children)
        names.push_back(sub->name);
    return names;
}

std::string default_registry_file()
{
    // The program's own variable wins when set and non-empty; XDG_CONFIG_HOME is used only when it
    // is absolute; otherwise HOME, or the current directory when HOME is unset or empty, gets
    // .config and the registry file appended.
    if (const char* file = std::getenv("ORVANTA_REGISTRY_FILE"); file && *file)
        return file;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/orvanta/registry";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/orvanta/registry";
}

}
