#pragma once

#include "platform/core/StagedFile.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Staged files written one after another and committed together, so that
// many small files cost what one sync costs, not two syncs each: at the
// commit their bytes reach the disk by one sync of each file system they lie
// on (syncfs; a batch of one file syncs that file alone), then each is closed
// (checked) and takes its name, then each folder that received a name, and
// each folder noted, is synced once. Every promise of one staged file holds
// for each: nothing takes a name before its bytes are on the disk, and a
// failure of the sync of a file system fails every file on it.
namespace platform {

namespace posix {
class StagedJournal;
}

class StagedBatch {
public:
    // Written whole, it takes its target's name at the next commit (replace
    // as StagedFile::commit has it). Its index in the commit's results.
    std::size_t add(std::unique_ptr<StagedFile> file, bool replace, std::uint64_t bytes);
    // A folder whose entries must reach the disk with the batch (the parent
    // of a folder made for it).
    void add_folder(std::u16string_view folder);

    std::size_t size() const { return m_items.size(); }

    // The most files a batch should hold, each an open descriptor until its
    // commit: a quarter of those the process may have open, from 64 to 1024.
    static std::size_t most_files();

    std::uint64_t bytes() const { return m_bytes; }

    // Whether a file waits to take this name (the path as added).
    bool has_target(std::u16string_view target) const;

    // Commits every file added since the last commit; the result of each in
    // the order added (error_success, or why it kept no name). The batch is
    // empty afterwards.
    std::vector<uint32_t> commit();

private:
    struct Item {
        std::unique_ptr<StagedFile> file;
        bool replace = false;
        int error = 0;
    };

    // Brings the items' bytes to the disk; an errno per item.
    void sync_items();
    // Gives a temporary name to each file without one that replaces its
    // target, all noted in the journal at once.
    void name_replacing(const posix::StagedJournal& journal);
    // Syncs each folder that received a name, and those noted; the errno of
    // the first that failed, or 0.
    int sync_folders();

    std::vector<Item> m_items;
    std::set<std::string> m_targets;
    std::set<std::string> m_folders;
    std::uint64_t m_bytes = 0;
};

}
