#include "platform/core/StagedBatch.h"

#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"
#include "platform/core/posix/PosixFile.h"

#include <cerrno>
#include <map>
#include <sys/stat.h>

namespace platform {

std::size_t StagedBatch::add(std::unique_ptr<StagedFile> file, bool replace, std::uint64_t bytes)
{
    m_bytes += bytes;
    m_items.push_back({ std::move(file), replace, 0 });
    return m_items.size() - 1;
}

void StagedBatch::add_folder(std::u16string_view folder)
{
    m_folders.insert(to_utf8(folder));
}

bool StagedBatch::has_target(std::u16string_view target) const
{
    const std::string native = to_utf8(target);
    for (const Item& item : m_items)
        if (item.file->m_target == native)
            return true;
    return false;
}

void StagedBatch::sync_items()
{
    // The first file made on each file system: a sync through it reports
    // every failure to write back since it was opened.
    std::map<dev_t, int> first_on;
    for (Item& item : m_items) {
        item.error = item.file->m_fd == no_file ? EIO : item.file->check_written();

        struct stat st { };

        if (!item.error && fstat(item.file->m_fd, &st) != 0)
            item.error = errno;
        if (!item.error)
            first_on.try_emplace(st.st_dev, item.file->m_fd);
    }
    std::map<dev_t, int> failed;
    for (const auto& [device, fd] : first_on) {
        const int synced = m_items.size() == 1 ? StagedFile::sync_file(fd) : StagedFile::sync_file_system(fd);
        if (synced != 0)
            failed[device] = errno;
    }
    StagedFile::step_done();
    if (failed.empty())
        return;
    for (Item& item : m_items) {

        struct stat st { };

        if (!item.error && fstat(item.file->m_fd, &st) == 0 && failed.contains(st.st_dev))
            item.error = failed[st.st_dev];
    }
}

int StagedBatch::sync_folders()
{
    int first_error = 0;
    for (const std::string& folder : m_folders) {
        const int error = StagedFile::sync_folder(folder + "/.");
        if (!first_error)
            first_error = error;
    }
    return first_error;
}

std::vector<uint32_t> StagedBatch::commit()
{
    sync_items();
    for (Item& item : m_items) {
        if (!item.error)
            item.error = item.file->close_checked();
        if (!item.error)
            item.error = item.file->take_name(item.replace);
        if (!item.error)
            m_folders.insert(posix::folder_of(item.file->m_target));
    }
    // A name whose folder did not reach the disk may not be there after a crash.
    const int folder_error = sync_folders();
    std::vector<uint32_t> results;
    for (Item& item : m_items) {
        const int error = item.error ? item.error : folder_error;
        if (error)
            item.file->discard();
        results.push_back(error ? win32_error_from_errno(error) : error_success);
    }
    m_items.clear();
    m_folders.clear();
    m_bytes = 0;
    return results;
}

}
