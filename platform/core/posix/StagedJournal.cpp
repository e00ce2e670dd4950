#include "platform/core/posix/StagedJournal.h"

#include "platform/core/Folders.h"
#include "platform/core/Utf8.h"
#include "platform/core/posix/PosixFile.h"
#include "platform/core/posix/WaiterRecord.h"

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace platform::posix {

namespace {

// Who made a temporary: a process is known by its id and its start time
// (an id is used again), within one boot of one host.
struct Maker {
    std::string host;
    std::string boot;
    std::uint64_t pid = 0;
    std::uint64_t start = 0;
};

struct Record {
    bool made = false;
    Maker maker;
    StagedJournal::Temporary temporary;
};

// What is left to read of the descriptor.
std::string read_rest(int fd)
{
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// Nothing when the file does not open, errno telling why.
std::optional<std::string> read_small_file(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text = read_rest(fd);
    close(fd);
    return text;
}

// A token holds no blank: anything else in a host's name becomes '_'.
std::string token(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) <= ' ')
            c = '_';
    return text.empty() ? "-" : text;
}

// The start time of the process; nullopt when it is gone, 0 when it cannot
// be told.
std::optional<std::uint64_t> start_time_of(std::uint64_t pid)
{
    const std::optional<std::string> stat = read_small_file("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return errno == ENOENT ? std::nullopt : std::optional<std::uint64_t>(0);
    return detail::stat_start_time(*stat);
}

Maker this_maker()
{
    static std::mutex guard;
    static Maker known;
    const std::lock_guard lock(guard);
    // A forked child is a maker of its own.
    const auto pid = static_cast<std::uint64_t>(getpid());
    if (known.pid != pid) {
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        known.host = token(host);
        std::string boot = read_small_file("/proc/sys/kernel/random/boot_id").value_or("");
        while (!boot.empty() && boot.back() == '\n')
            boot.pop_back();
        known.boot = token(boot);
        known.pid = pid;
        known.start = start_time_of(pid).value_or(0);
    }
    return known;
}

// An ended maker: on this host, of an earlier boot, or of this one and no
// longer running. A maker that cannot be told about (another host, no
// /proc) may still run.
bool has_ended(const Maker& maker, const Maker& self)
{
    if (maker.host != self.host || self.boot == "-" || maker.start == 0)
        return false;
    if (maker.boot != self.boot)
        return true;
    const std::optional<std::uint64_t> start = start_time_of(maker.pid);
    return !start || (*start != 0 && *start != maker.start);
}

std::string temporary_fields(const StagedJournal::Temporary& temporary)
{
    return std::to_string(temporary.device) + " " + std::to_string(temporary.inode) + " "
        + std::to_string(temporary.path.size()) + ":" + temporary.path + "\n";
}

std::string made_record(const Maker& maker, const StagedJournal::Temporary& temporary)
{
    return "made " + maker.host + " " + maker.boot + " " + std::to_string(maker.pid) + " "
        + std::to_string(maker.start) + " " + temporary_fields(temporary);
}

// Reads the records of the text; what does not parse (a record cut short by
// a full disk, bytes from elsewhere) is passed over to the next line.
class RecordReader {
public:
    explicit RecordReader(std::string_view text)
        : m_text(text)
    {
    }

    std::vector<Record> all()
    {
        std::vector<Record> records;
        while (m_at < m_text.size()) {
            const std::size_t begin = m_at;
            std::optional<Record> record = next();
            if (record) {
                records.push_back(std::move(*record));
                continue;
            }
            const std::size_t line_end = m_text.find('\n', begin);
            m_at = line_end == std::string_view::npos ? m_text.size() : line_end + 1;
        }
        return records;
    }

private:
    std::optional<Record> next()
    {
        Record record;
        const std::string_view kind = word();
        record.made = kind == "made";
        if (!record.made && kind != "gone")
            return std::nullopt;
        if (record.made) {
            record.maker.host = word();
            record.maker.boot = word();
            if (!number(record.maker.pid) || !number(record.maker.start))
                return std::nullopt;
        }
        std::uint64_t length = 0;
        if (!number(record.temporary.device) || !number(record.temporary.inode) || !number(length, ':'))
            return std::nullopt;
        if (length == 0 || m_text.size() - m_at < length + 1 || m_text[m_at + length] != '\n')
            return std::nullopt;
        record.temporary.path = std::string(m_text.substr(m_at, length));
        m_at += length + 1;
        return record;
    }

    std::string_view word()
    {
        const std::size_t end = m_text.find_first_of(" \n", m_at);
        if (end == std::string_view::npos || m_text[end] != ' ')
            return {};
        const std::string_view found = m_text.substr(m_at, end - m_at);
        m_at = end + 1;
        return found;
    }

    bool number(std::uint64_t& value, char after = ' ')
    {
        const char* begin = m_text.data() + m_at;
        const char* end = m_text.data() + m_text.size();
        const auto [stop, error] = std::from_chars(begin, end, value);
        if (error != std::errc() || stop == begin || stop == end || *stop != after)
            return false;
        m_at += static_cast<std::size_t>(stop - begin) + 1;
        return true;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

// The journal opened and locked (shared to add, exclusive to sweep), still
// under its name: a sweep may have put a new journal in its place meanwhile.
int open_locked(const std::string& path, int lock, bool create)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
        if (fd < 0)
            return -1;
        int rc;
        while ((rc = flock(fd, lock)) != 0 && errno == EINTR) { }

        struct stat held { }, named {};

        if (rc == 0 && fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
            return fd;
        close(fd);
    }
    return -1;
}

enum class Fate { kept, dropped, removed };

// What becomes of a temporary noted as made and not as gone.
Fate fate_of(const Record& record, const Maker& self)
{
    if (!has_ended(record.maker, self))
        return Fate::kept;
    const StagedJournal::Temporary& temporary = record.temporary;

    struct stat st { };

    if (lstat(temporary.path.c_str(), &st) != 0) {
        // Its folder not there now (a card taken out) may come back with it.
        struct stat folder { };

        const bool absent = errno == ENOENT || errno == ENOTDIR;
        return absent && stat(folder_of(temporary.path).c_str(), &folder) == 0 ? Fate::dropped : Fate::kept;
    }
    // The name leads elsewhere now: not ours to touch.
    if (!(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) || st.st_dev != temporary.device || st.st_ino != temporary.inode
        || st.st_nlink != 1)
        return Fate::dropped;
    if (unlink(temporary.path.c_str()) == 0)
        return Fate::removed;
    return errno == ENOENT ? Fate::dropped : Fate::kept;
}

bool write_journal(const std::string& path, const std::string& text)
{
    const std::string next = path + ".new";
    const int fd = open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = write_all(fd, text.data(), text.size());
    const bool closed = close(fd) == 0;
    if (written && closed && rename(next.c_str(), path.c_str()) == 0)
        return true;
    unlink(next.c_str());
    return false;
}

}

StagedJournal::StagedJournal(std::string path)
    : m_path(std::move(path))
{
}

std::string StagedJournal::of_program()
{
    const std::string program = to_utf8(executable_path());
    return program.empty() ? std::string() : folder_of(program) + "/.orvanta-staged";
}

bool StagedJournal::append(const std::string& record) const
{
    if (m_path.empty())
        return false;
    const int fd = open_locked(m_path, LOCK_SH, true);
    if (fd < 0)
        return false;
    const bool written = write_all(fd, record.data(), record.size());
    close(fd);
    return written;
}

bool StagedJournal::note_made(const Temporary& temporary) const
{
    return note_made(std::vector<Temporary> { temporary });
}

void StagedJournal::note_gone(const Temporary& temporary) const
{
    note_gone(std::vector<Temporary> { temporary });
}

bool StagedJournal::note_made(const std::vector<Temporary>& temporaries) const
{
    const Maker maker = this_maker();
    std::string records;
    for (const Temporary& temporary : temporaries)
        records += made_record(maker, temporary);
    return !records.empty() && append(records);
}

void StagedJournal::note_gone(const std::vector<Temporary>& temporaries) const
{
    std::string records;
    for (const Temporary& temporary : temporaries)
        records += "gone " + temporary_fields(temporary);
    if (!records.empty())
        append(records);
}

std::size_t StagedJournal::sweep() const
{
    if (m_path.empty())
        return 0;
    const int fd = open_locked(m_path, LOCK_EX, false);
    if (fd < 0)
        return 0;
    const std::string text = read_rest(fd);
    // Noted as made and not as gone, in the order made.
    std::vector<Record> records = RecordReader(text).all();
    using Key = std::tuple<std::uint64_t, std::uint64_t, std::string>;
    std::map<Key, std::size_t> open_records;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Key key { records[i].temporary.device, records[i].temporary.inode, records[i].temporary.path };
        if (records[i].made)
            open_records[key] = i;
        else
            open_records.erase(key);
    }
    std::vector<std::size_t> listed;
    for (const auto& [key, index] : open_records)
        listed.push_back(index);
    std::sort(listed.begin(), listed.end());
    const Maker self = this_maker();
    std::size_t removed = 0;
    std::string kept;
    for (std::size_t index : listed) {
        const Fate fate = fate_of(records[index], self);
        removed += fate == Fate::removed;
        if (fate == Fate::kept)
            kept += made_record(records[index].maker, records[index].temporary);
    }
    // A journal that shrinks takes its place in one step; one that cannot
    // stays as it is, and only lists what is gone.
    if (kept.size() != text.size())
        write_journal(m_path, kept);
    close(fd);
    return removed;
}

}
