/*
 * Commits many staged files together. commit checks that each file was written and syncs its data,
 * once per file system; gives replacing files temporary names with a single journal note; closes
 * and names each file, noting the temporaries gone in one write; then syncs every touched folder.
 * It returns one Win32 code per item, in the order add gave them, and leaves the batch empty for
 * reuse.
 */
#include "platform/core/StagedBatch.h"

#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"
#include "platform/core/posix/PosixFile.h"
#include "platform/core/posix/StagedJournal.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>

namespace platform {

std::size_t StagedBatch::add(std::unique_ptr<StagedFile> file, bool replace, std::uint64_t bytes)
{
    // The index returned is the item's place in commit's results.
    m_bytes += bytes;
    m_targets.insert(file->m_target);
    m_items.push_back({ std::move(file), replace, 0 });
    return m_items.size() - 1;
}

void StagedBatch::add_folder(std::u16string_view folder)
{
    m_folders.insert(to_utf8(folder));
}

std::size_t StagedBatch::most_files()
{
    // A quarter of the soft open-file limit, clamped to 64..1024: a limit of 1024 gives 256, of
    // 100000 gives 1024, and a failed getrlimit gives 64.
    static const std::size_t most = [] {
        struct rlimit limit { };

        const rlim_t open = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 256;
        return static_cast<std::size_t>(std::clamp<rlim_t>(open / 4, 64, 1024));
    }();
    return most;
}

bool StagedBatch::has_target(std::u16string_view target) const
{
    return m_targets.contains(to_utf8(target));
}

void StagedBatch::sync_items()
{
    // The first file made on each file system: a sync through it reports
    // every failure to write back since it was opened.
    std::map<std::uint64_t, int> first_on;
    for (Item& item : m_items) {
        // no_file means the file was never made, so the item fails with EIO.
        item.error = item.file->m_fd == no_file ? EIO : item.file->check_written();
        if (!item.error)
            first_on.try_emplace(item.file->m_device, item.file->m_fd);
    }
    std::map<std::uint64_t, int> failed;
    for (const auto& [device, fd] : first_on) {
        // A lone item syncs just its file; otherwise one syncfs per device covers all the batch's
        // files on it.
        const int synced = m_items.size() == 1 ? StagedFile::sync_file(fd) : StagedFile::sync_file_system(fd);
        if (synced != 0)
            failed[device] = errno;
    }
    StagedFile::step_done();
    for (Item& item : m_items)
        if (!item.error && failed.contains(item.file->m_device))
            item.error = failed[item.file->m_device];
}

void StagedBatch::name_replacing(const posix::StagedJournal& journal)
{
    // Their temporary names noted in one write, then given.
    std::vector<Item*> naming;
    std::vector<posix::StagedJournal::Temporary> names;
    for (Item& item : m_items) {
        StagedFile& file = *item.file;
        // Skips failed items, ones that do not replace, and ones that already have a temporary
        // name.
        if (item.error || !item.replace || !file.m_temp.empty())
            continue;
        file.choose_temporary_name();
        naming.push_back(&item);
        names.push_back({ file.m_temp, file.m_device, file.m_inode });
    }
    if (naming.empty())
        return;
    // The journal lists every temporary before any of them is given.
    journal.note_made(names);
    for (Item* item : naming)
        item->error = item->file->name_temporary(true);
}

int StagedBatch::sync_folders()
{
    int first_error = 0;
    // Every folder is synced even after one fails; only the first error is kept.
    for (const std::string& folder : m_folders) {
        const int error = StagedFile::sync_folder(folder + "/.");
        if (!first_error)
            first_error = error;
    }
    return first_error;
}

std::vector<uint32_t> StagedBatch::commit()
{
    const posix::StagedJournal journal(posix::StagedJournal::of_program());
    sync_items();
    name_replacing(journal);
    std::vector<posix::StagedJournal::Temporary> gone;
    for (Item& item : m_items) {
        if (item.error)
            continue;
        StagedFile& file = *item.file;
        // Taken before close_and_name, which clears m_temp on success.
        const posix::StagedJournal::Temporary temporary { file.m_temp, file.m_device, file.m_inode };
        // false: these removals are noted together in one write after the loop.
        item.error = file.close_and_name(item.replace, false);
        if (item.error)
            continue;
        if (!temporary.path.empty())
            gone.push_back(temporary);
        // The target's folder must be synced for its new name to last.
        m_folders.insert(posix::folder_of(file.m_target));
    }
    journal.note_gone(gone);
    // A name whose folder did not reach the disk may not be there after a crash.
    const int folder_error = sync_folders();
    std::vector<uint32_t> results;
    for (Item& item : m_items) {
        // A folder sync failure fails every item that had otherwise succeeded.
        const int error = item.error ? item.error : folder_error;
        if (error)
            item.file->discard();
        results.push_back(error ? win32_error_from_errno(error) : error_success);
    }
    m_items.clear();
    m_targets.clear();
    m_folders.clear();
    m_bytes = 0;
    return results;
}

}
