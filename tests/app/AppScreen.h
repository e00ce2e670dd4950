#pragma once

#include "app/MainForm.h"
#include "app/Startup.h"
#include "model/Settings.h"
#include "os/Registry.h"
#include "platform/core/FileAssociations.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Service.h"
#include "platform/media/SoundPlayer.h"
#include "platform/core/TimedStart.h"
#include "platform/core/Utf8.h"
#include "platform/media/WaveDriver.h"
#include "platform/core/headless/FakeClock.h"
#include "platform/core/headless/FakeTimedStart.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "platform/core/headless/MemoryFileAssociations.h"
#include "platform/media/headless/ScriptedWaveDriver.h"
#include "platform/media/headless/SilentSoundPlayer.h"
#include "platform/ui/WindowManager.h"
#include "skinner/widgets/progress/ControlProgress.h"
#include "skinner/core/Form.h"
#include "tests/audio/devices/DeviceDoubles.h"
#include "tests/support/BuildPath.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace test {

inline std::u16string u16(const std::string& text)
{
    return platform::from_utf8(text);
}

// The bytes of a sox WAV whose header claims another rate (its fields at bytes 24 and 28).
inline std::string with_rate(const std::string& wav, std::uint32_t rate, std::uint32_t byte_rate)
{
    std::string bytes = read_file(wav);
    for (int i = 0; i < 4; ++i) {
        bytes[24 + i] = static_cast<char>(rate >> (8 * i));
        bytes[28 + i] = static_cast<char>(byte_rate >> (8 * i));
    }
    return bytes;
}

// Keeps what would have been shown.
class RecordingMessageBox : public platform::MessageBox {
public:
    void show(std::u16string_view text, std::u16string_view caption) override
    {
        shown.push_back(platform::to_utf8(caption) + "|" + platform::to_utf8(text));
        if (while_shown)
            while_shown();
    }

    std::vector<std::string> shown;
    // Runs while each box is up: what stands behind it.
    std::function<void()> while_shown;
};

// The program folder (skins, English texts and sounds) copied once per test
// program: the settings skin is loaded once per process, from the first %app_path%.
inline const std::string& app_folder()
{
    static TempDir dir;
    static const bool copied = [] {
        namespace fs = std::filesystem;
        const fs::path program = ORVANTA_PROGRAM_DIR;
        std::error_code error;
        fs::copy(program / "skins", fs::path(dir.path()) / "skins", fs::copy_options::recursive, error);
        for (const char* file : { "English.lng", "Voicbeep.wav", "RecEnd.wav" }) {
            if (!error)
                fs::copy_file(program / file, fs::path(dir.path()) / file, error);
        }
        return !error;
    }();
    EXPECT_TRUE(copied);
    return dir.path();
}

// The program's start-up on a headless screen and a fake clock, in a home
// folder of its own, with every device doubled: the test scripts what
// happens while the main form's loop runs.
class AppScreen : public ::testing::Test {
protected:
    explicit AppScreen(platform::ScreenMode mode = {})
        : screen_mode(mode)
    {
        ::mkdir(runtime_dir.c_str(), 0700);
        std::remove((app_folder() + "/Orvanta.xml").c_str());
    }

    // A settings file for the next start, changed by the test.
    static void write_settings(const std::function<void(Settings&)>& change)
    {
        Settings settings;
        change(settings);
        ASSERT_TRUE(settings.save(Settings::file_path()));
    }

    // A mono 16-bit WAV of a sine made by sox.
    std::string make_wav(const std::string& name, double seconds, int rate = 22050) const
    {
        const std::string path = home.file(name);
        EXPECT_EQ(run_tool({ "sox", "-n", "-r", std::to_string(rate), "-b", "16", "-c", "1", path, "synth",
                      std::to_string(seconds), "sine", "440" })
                      .exit_code,
            0);
        return path;
    }

    // A file that opens and holds nothing to play (sox, oggenc): "empty data" is a WAV whose
    // "data" chunk is empty; "damaged Ogg" has all its audio pages' bodies inverted, so each
    // fails its checksum, and only its header pages read.
    std::string make_silent_file(const std::string& kind, const std::string& name) const
    {
        const std::string path = home.file(name);
        if (kind == "empty data") {
            EXPECT_EQ(run_tool({ "sox", "-n", "-r", "22050", "-b", "16", "-c", "1", path, "trim", "0", "0" }).exit_code, 0);
            return path;
        }
        const std::string tone = make_wav(name + ".wav", 1.0);
        EXPECT_EQ(run_tool({ "oggenc", "-Q", "-o", path, tone }).exit_code, 0);
        std::filesystem::remove(tone);
        std::string bytes = read_file(path);
        int page = 0;
        for (std::size_t at = bytes.find("OggS"); at != std::string::npos && at + 27 <= bytes.size(); ++page) {
            const std::size_t segments = static_cast<std::uint8_t>(bytes[at + 26]);
            std::size_t body = at + 27 + segments;
            std::size_t end = body;
            for (std::size_t i = 0; i < segments && at + 27 + i < bytes.size(); ++i)
                end += static_cast<std::uint8_t>(bytes[at + 27 + i]);
            for (; page >= 2 && body < std::min(end, bytes.size()); ++body)
                bytes[body] = static_cast<char>(~bytes[body]);
            at = bytes.find("OggS", end);
        }
        EXPECT_GT(page, 2) << "header pages and audio";
        return home.write(name, bytes);
    }

    static MainForm* main_form() { return dynamic_cast<MainForm*>(skinner::Form::current_modal()); }

    // Runs the check inside the main form's loop after the delay, then closes the form.
    void inside_loop(const std::function<void(MainForm&)>& check, std::uint32_t after_ms = 0)
    {
        screen->call(
            [check] {
                MainForm* form = main_form();
                ASSERT_NE(form, nullptr) << "the main form's loop runs";
                check(*form);
            },
            after_ms);
        close_main_form();
    }

    // Runs the check in the loop every 50 ms of its time until it holds, then closes the
    // form; the 60 s of real time only keep a broken test from hanging.
    void close_when(std::function<bool()> done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        m_poll = [this, done = std::move(done), limit] {
            if (done() || std::chrono::steady_clock::now() > limit) {
                if (MainForm* form = main_form())
                    form->close();
                return;
            }
            screen->call(m_poll, 50);
        };
        screen->call(m_poll, 50);
    }

    void close_main_form(std::uint32_t after_ms = 0)
    {
        screen->call(
            [] {
                if (MainForm* form = main_form())
                    form->close();
            },
            after_ms);
    }

    // Plays what the player has queued until the condition holds (the position moved). The
    // device plays silence where nothing is queued, and the player may not have queued yet.
    bool play_until(const std::function<bool()>& condition)
    {
        return eventually([&] {
            driver->play_queued(4096);
            return condition();
        });
    }

    static double progress_value(MainForm& form, std::u16string_view id)
    {
        auto* progress = dynamic_cast<skinner::ControlProgress*>(form.get_control(id));
        EXPECT_NE(progress, nullptr) << platform::to_utf8(id);
        return progress ? progress->value() : -1.0;
    }

    TempDir home;
    const std::string runtime_dir = home.file("run");
    EnvironmentOverride app_path { "ORVANTA_APP_PATH", app_folder().c_str() };
    EnvironmentOverride home_env { "HOME", home.path().c_str() };
    EnvironmentOverride config { "XDG_CONFIG_HOME", home.file("config").c_str() };
    EnvironmentOverride data { "XDG_DATA_HOME", home.file("data").c_str() };
    EnvironmentOverride runtime { "XDG_RUNTIME_DIR", runtime_dir.c_str() };
    os::ScopedRegistryFile registry { home.file("registry") };
    platform::ScopedService<platform::Clock, platform::headless::FakeClock> clock { platform::clock_slot(), 10000 };
    platform::ScreenMode screen_mode;
    platform::ScopedService<platform::Display, platform::headless::HeadlessDisplay> screen {
        platform::display_slot(), screen_mode
    };
    platform::ScopedService<platform::WaveDriver, platform::headless::ScriptedWaveDriver> driver {
        platform::wave_driver_slot()
    };
    platform::ScopedService<platform::MessageBox, RecordingMessageBox> box { platform::message_box_slot() };
    platform::ScopedService<platform::TimedStart, platform::headless::FakeTimedStart> timed_start {
        platform::timed_start_slot()
    };
    platform::ScopedService<platform::SoundPlayer, platform::headless::SilentSoundPlayer> sounds {
        platform::sound_player_slot()
    };
    platform::ScopedService<platform::FileAssociations, platform::headless::MemoryFileAssociations> associations {
        platform::file_associations_slot()
    };

private:
    std::function<void()> m_poll;
};

}
