#pragma once

#include <filesystem>
#include <functional>

class MainForm;

// The program started on a headless screen in a folder of the benchmark's
// own (its skins and English texts, its runtime, config and registry), with
// the measurement run inside the main form's loop at its first frame.
namespace bench {

class ProgramFolder {
public:
    // A new folder under the temporary one, named after the prefix; removed at exit.
    explicit ProgramFolder(const char* prefix);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& root() const { return m_root; }

    // Starts the program there, runs the measurement at its first frame and
    // closes it; false when the program did not start.
    bool run_program(const std::function<void(MainForm&)>& measure) const;

private:
    std::filesystem::path m_root;
};

// The program's start-up in this process on a headless screen, with the
// environment as it is, until its first frame: the measurement (none when
// empty) runs then, and the main form closes.
void start_to_first_frame(const std::function<void(MainForm&)>& measure = {});

}
