#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The list of the staged files' temporaries that the program made, kept
// beside its settings: what a sweep may remove. A temporary is noted as made
// before it has a name, with the device and inode it was made as and who
// made it (the host, the boot, the process id and its start time), and as
// gone once it took its target's name or was discarded. A sweep removes a
// temporary (a file, or a staged link) only when it is noted as made and not
// gone, its maker has ended, and its path still leads to that device and
// inode, the file's only name.
// A file of any other name or origin is never opened, let alone removed.
namespace platform::posix {

class StagedJournal {
public:
    struct Temporary {
        std::string path;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
    };

    // The journal at the path; an empty path is no journal (nothing is
    // noted, and a sweep removes nothing).
    explicit StagedJournal(std::string path);

    // The journal of the running program: ".orvanta-staged" in its folder,
    // beside its settings; empty when that folder is unknown.
    static std::string of_program();

    const std::string& path() const { return m_path; }

    // False when the journal could not be written: the temporary is then
    // made unlisted, and a kill leaves it for good.
    bool note_made(const Temporary& temporary) const;
    void note_gone(const Temporary& temporary) const;
    // The same for many, in one write.
    bool note_made(const std::vector<Temporary>& temporaries) const;
    void note_gone(const std::vector<Temporary>& temporaries) const;

    // Removes the temporaries whose maker has ended; the number removed. The
    // journal then lists only what may still be live (or lies in a folder
    // not there now, as on a card taken out).
    std::size_t sweep() const;

private:
    bool append(const std::string& record) const;

    std::string m_path;
};

}
