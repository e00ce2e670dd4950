/*
 * Starts the program's real start-up on a headless screen, runs a measurement on the main form at
 * the first frame, and closes it. ProgramFolder builds a private temporary folder holding the
 * program's skins and English texts and points the environment there. run_program then swaps in a
 * scripted wave driver and calls start_to_first_frame. That call installs MeasuringDisplay as the
 * display service for the length of Startup::run. The display is also the wait hook, so each wait
 * first presents the screen.
 */
#include "bench/support/ProgramScreen.h"

#include "app/MainForm.h"
#include "app/Startup.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/Service.h"
#include "platform/media/WaveDriver.h"
#include "platform/media/headless/ScriptedWaveDriver.h"
#include "platform/ui/Display.h"
#include "platform/ui/Screen.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "skinner/core/Form.h"

#include <cstdlib>
#include <string>

namespace bench {

namespace {

namespace fs = std::filesystem;

// The headless screen; the first frame runs the measurement and closes the main form.
class MeasuringDisplay final : public platform::Display, public platform::WaitHook {
public:
    explicit MeasuringDisplay(std::function<void(MainForm&)> measure)
        : m_screen(platform::ScreenMode {})
        , m_measure(std::move(measure))
    {
        // The hook is set here and cleared in the destructor, so it never outlives the display.
        platform::set_wait_hook(this);
    }
    ~MeasuringDisplay() override { platform::set_wait_hook(nullptr); }

    platform::ScreenMode mode() const override { return m_screen.mode(); }
    void present(const platform::Bitmap& screen, const platform::Rect& changed) override
    {
        m_screen.present(screen, changed);
        // Only the first presented frame measures; later frames are only presented.
        if (m_done)
            return;
        m_done = true;
        // Every open MainForm is measured and closed, not only the first found.
        for (skinner::Form* form : skinner::Form::forms()) {
            if (auto* main = dynamic_cast<MainForm*>(form)) {
                if (m_measure)
                    m_measure(*main);
                main->close();
            }
        }
    }
    void wait(std::optional<std::uint32_t> timeout_ms) override
    {
        platform::present_screen();
        // After the measurement, waits return at once so the closing main form's loop can run to
        // its end.
        if (!m_done)
            m_screen.wait(timeout_ms);
    }
    void wake() override { }

private:
    platform::headless::HeadlessDisplay m_screen;
    std::function<void(MainForm&)> m_measure;
    bool m_done = false;
};

}

ProgramFolder::ProgramFolder(const char* prefix)
{
    std::string name = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // On failure m_root stays empty, nothing is made and the destructor removes nothing.
    if (!mkdtemp(name.data()))
        return;
    m_root = name;
    // Copy and permission errors land in error and are not checked.
    std::error_code error;
    fs::create_directories(m_root / "program");
    fs::copy(fs::path(ORVANTA_PROGRAM_DIR) / "skins", m_root / "program" / "skins", fs::copy_options::recursive,
        error);
    fs::copy_file(fs::path(ORVANTA_PROGRAM_DIR) / "English.lng", m_root / "program" / "English.lng", error);
    fs::create_directories(m_root / "run");
    // Owner-only access, because XDG_RUNTIME_DIR is pointed here.
    fs::permissions(m_root / "run", fs::perms::owner_all, error);
}

ProgramFolder::~ProgramFolder()
{
    std::error_code error;
    if (!m_root.empty())
        fs::remove_all(m_root, error);
}

bool ProgramFolder::run_program(const std::function<void(MainForm&)>& measure) const
{
    const std::string root = m_root.string();
    // These variables replace any existing values and stay set in the process after the call
    // returns.
    setenv("ORVANTA_APP_PATH", (root + "/program").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("HOME", root.c_str(), 1);
    setenv("ORVANTA_REGISTRY_FILE", (root + "/registry").c_str(), 1);
    // The scripted driver takes the wave driver's slot only until this function returns.
    platform::ScopedService<platform::WaveDriver, platform::headless::ScriptedWaveDriver> driver {
        platform::wave_driver_slot()
    };
    bool measured = false;
    // measured becomes true only if a main form reached its first frame.
    start_to_first_frame([&](MainForm& main) {
        measured = true;
        measure(main);
    });
    return measured;
}

void start_to_first_frame(const std::function<void(MainForm&)>& measure)
{
    platform::ScopedService<platform::Display, MeasuringDisplay> screen { platform::display_slot(), measure };
    // Returns once the main form closed by the display has ended the program's loop.
    Startup::run(u"");
}

}
