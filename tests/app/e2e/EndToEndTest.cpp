// The real program on an X server of its own (Xvfb), driven with xdotool as
// a user would: SDL's disk driver writes what it plays into a file.
#include "audio/chains/ChainFactory.h"
#include "audio/readers/FileReaderMP3.h"
#include "audio/readers/FileReaderWAVADPCM.h"
#include "audio/readers/FileReaderWAVGSM.h"
#include "audio/readers/FileReaderWAVPCM.h"
#include "audio/readers/MpegHeader.h"
#include "model/Schedule.h"
#include "model/Settings.h"
#include "platform/core/RegistryStore.h"
#include "platform/core/posix/WaiterRecord.h"
#include "platform/core/posix/WaiterTimedStart.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Zoom.h"
#include "tests/app/AppScreen.h"
#include "tests/app/e2e/XMapWatch.h"
#include "tests/support/BuildPath.h"
#include "tests/support/Child.h"
#include "tests/support/Edition.h"
#include "tests/support/Eventually.h"
#include "tests/support/Screenshot.h"
#include "tests/support/StagedFiles.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using test::u16;

std::string tool_path(const std::string& name)
{
    std::string out = test::run_tool({ "sh", "-c", "command -v " + name }).out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    return test::eventually(condition, limit, 50ms);
}

// A process's state as /proc tells it: 'T' when stopped by a signal, 0 when it is gone.
char process_state(int pid)
{
    const std::string stat = test::read_file("/proc/" + std::to_string(pid) + "/stat");
    const auto name_end = stat.rfind(')');
    return name_end == std::string::npos || name_end + 2 >= stat.size() ? 0 : stat[name_end + 2];
}

// The samples of a WAV file of sox's: what follows the "data" chunk's header.
std::string wav_data(const std::string& path)
{
    const std::string bytes = test::read_file(path);
    const auto at = bytes.find("data");
    return at == std::string::npos ? std::string() : bytes.substr(at + 8);
}

// Seconds of 8000 Hz audio a tool decodes from a file (16-bit mono out).
double decoded_seconds(const std::vector<std::string>& argv)
{
    const test::ToolResult result = test::run_tool(argv);
    EXPECT_EQ(result.exit_code, 0) << argv.front();
    return double(result.out.size()) / 2 / 8000;
}

// Seconds our readers play: the length the WAV readers give, the frames the MP3 reader hands out.
double our_seconds(const std::string& path, const std::u16string& codec)
{
    const std::u16string name = test::u16(path);
    if (codec == u"mp3") {
        audio::FileReaderMP3 reader(name);
        double seconds = 0;
        for (audio::MP3Data frame; !(frame = reader.get_data(1)).is_empty();) {
            audio::MpegHeader header;
            if (frame.size() >= 4 && audio::parse_mpeg_header(frame.bytes(), header))
                seconds += double(header.samples_per_frame) / header.sample_rate;
        }
        return seconds;
    }
    if (codec == u"ADPCM")
        return audio::FileReaderWAVADPCM(name).get_length();
    if (codec == u"GSM")
        return audio::FileReaderWAVGSM(name).get_length();
    return audio::FileReaderWAVPCM(name).get_length();
}

// Seconds of audio the bytes of a recording hold, whatever its header says:
// whole units after a WAV file's "data" header, or every byte of a constant
// bit rate MP3 file.
double seconds_on_disk(const std::string& bytes, const std::u16string& codec, int bitrate)
{
    if (codec == u"mp3")
        return double(bytes.size()) * 8 / bitrate;
    const auto data = bytes.find("data");
    if (data == std::string::npos || bytes.size() < 36)
        return 0;
    auto field = [&](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
        return value;
    };
    const std::uint32_t bytes_per_second = field(28, 4), unit = field(32, 2);
    if (bytes_per_second == 0 || unit == 0 || bytes.size() < data + 8)
        return 0;
    const std::size_t audio = bytes.size() - data - 8;
    return double(audio - audio % unit) / bytes_per_second;
}

// Another program that keeps writing into a folder: processes renaming files
// of long names there as fast as they can, until it goes. They yield the
// processor to everything else, so a small machine still runs the program.
class BusyFolder {
public:
    explicit BusyFolder(const std::string& folder)
    {
        for (char name : { 'a', 'b' }) {
            const std::string here = folder + "/" + std::string(200, name), there = here + ".moved";
            std::ofstream(here) << "x";
            const pid_t pid = fork();
            if (pid == 0) {
                [[maybe_unused]] const int niceness = nice(19);
                for (;;) {
                    std::rename(here.c_str(), there.c_str());
                    std::rename(there.c_str(), here.c_str());
                }
            }
            if (pid > 0)
                m_writers.push_back(pid);
        }
    }

    ~BusyFolder()
    {
        for (const pid_t pid : m_writers) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    BusyFolder(const BusyFolder&) = delete;
    BusyFolder& operator=(const BusyFolder&) = delete;

private:
    std::vector<pid_t> m_writers;
};

// The local date and time of a moment of the real clock (the program's own clock).
liba::DateTime local_time_of(std::time_t moment)
{
    std::tm local {};
    localtime_r(&moment, &local);
    liba::DateTime time;
    time.set_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    time.set_time(local.tm_hour, local.tm_min, local.tm_sec);
    return time;
}

double real_seconds()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Whether the process has the file (a canonical path) open.
bool holds_open(int pid, const std::string& path)
{
    std::error_code error;
    for (const auto& fd :
        std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        if (std::filesystem::read_symlink(fd.path(), error) == path)
            return true;
    }
    return false;
}

// Whether the process the record names still runs: its id not passed on, and no zombie.
bool runs(const platform::detail::Waiter& process)
{
    const std::string stat = test::read_file("/proc/" + std::to_string(process.pid) + "/stat");
    return platform::detail::stat_start_time(stat) == process.start && process_state(process.pid) != 'Z';
}

// The timed start's waiter that the registry store records for the program.
std::optional<platform::detail::Waiter> recorded_waiter(
    const std::string& registry, const std::u16string& program)
{
    platform::RegistryStore store(registry);
    const auto value
        = store.get_value(platform::RegistryRoot::current_user, u"Software\\Qiro\\RunAtTime", program);
    return value ? platform::detail::parse_waiter(value->data) : std::nullopt;
}

// A program that a waiter started, and the timed start it armed, which end with the test.
class LeftRunning {
public:
    LeftRunning(const platform::detail::Waiter& program, std::string registry, std::u16string name)
        : m_program(program)
        , m_registry(std::move(registry))
        , m_name(std::move(name))
    {
    }

    ~LeftRunning()
    {
        if (program_runs()) {
            ::kill(m_program.pid, SIGTERM);
            EXPECT_TRUE(wait_for([&] { return !program_runs(); }, 90s)) << "the program does not end";
        }
        // The waiter it armed.
        EXPECT_TRUE(platform::WaiterTimedStart(m_registry).run_app_at_time(m_name, std::nullopt));
    }

    LeftRunning(const LeftRunning&) = delete;
    LeftRunning& operator=(const LeftRunning&) = delete;

    bool program_runs() const { return runs(m_program); }

private:
    platform::detail::Waiter m_program;
    std::string m_registry;
    std::u16string m_name;
};

class EndToEnd : public test::AppScreen {
protected:
    void SetUp() override
    {
        if (!edition_fits())
            GTEST_SKIP() << "made for another edition's screen";
    }

    // Most tests click the Pocket PC edition's main form.
    virtual bool edition_fits() const { return !test::is_smartphone && !test::uses_soft_keys; }

    static std::string missing_tool()
    {
        for (const char* tool : { "Xvfb", "xdotool", "import", "sox" }) {
            if (tool_path(tool).empty())
                return tool;
        }
        return {};
    }

    // Where the main form's control shows on the device screen, from a headless start.
    platform::Point screen_position_of(std::u16string_view id)
    {
        platform::Point point {};
        inside_loop([&](MainForm& form) {
            const skinner::Control* control = form.get_control(id);
            ASSERT_NE(control, nullptr);
            const skinner::Point centre { control->position().x + control->size().width / 2,
                control->position().y + control->size().height / 2 };
            point = platform::client_to_screen(form.window().handle(), { centre.x, centre.y });
        });
        Startup::run(u"");
        return point;
    }

    // Where the explorer's control lies on the device screen, from a headless start.
    platform::Rect explorer_rect(std::u16string_view id)
    {
        platform::Rect rect {};
        inside_loop([&](MainForm& form) {
            const skinner::Control* list = form.explorer().get_container()->get_control(id);
            ASSERT_NE(list, nullptr);
            const platform::Point at
                = platform::client_to_screen(form.window().handle(), { list->position().x, list->position().y });
            rect = { at.x, at.y, at.x + list->size().width, at.y + list->size().height };
        });
        Startup::run(u"");
        return rect;
    }

    std::string xdotool(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv { "xdotool" };
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string out = test::run_tool(argv).out;
        if (const auto end = out.find('\n'); end != std::string::npos)
            out.resize(end);
        return out;
    }

    // The program's window once it is mapped; empty when it never is, with why in the test's output.
    std::string program_window(test::Child& program)
    {
        std::string found;
        std::optional<int> ended;
        wait_for(
            [&] {
                // Its own window: one of a copy killed just before may not be gone yet.
                found = xdotool({ "search", "--all", "--onlyvisible", "--pid", std::to_string(program.pid()),
                    "--name", "^Orvanta$" });
                return !found.empty() || (ended = program.wait_for(0)).has_value();
            },
            90s);
        if (ended)
            ADD_FAILURE() << "the program ended with " << *ended << " before it showed a window";
        return found;
    }

    // A point of the device screen, clicked where the window shows it (the
    // second button opens a menu; two clicks open a folder).
    void click(const std::string& window, platform::Point at, const char* button = "1", int clicks = 1)
    {
        const int zoom = placement.zoom;
        const platform::Point in_window = placement.offset + platform::Point { at.x * zoom + zoom / 2, at.y * zoom + zoom / 2 };
        xdotool({ "mousemove", "--window", window, std::to_string(in_window.x), std::to_string(in_window.y), "click",
            "--repeat", std::to_string(clicks), button });
    }

    // What the program's window shows, as the device screen's bitmap, when
    // the window has the size and shows the screen at the placement below.
    std::unique_ptr<platform::Bitmap> window_picture(const std::string& window)
    {
        const std::string rgb = test::run_tool({ "import", "-window", window, "-depth", "8", "rgb:-" }).out;
        if (rgb.size() != std::size_t(window_size.width) * std::size_t(window_size.height) * 3u)
            return nullptr;
        auto bitmap = platform::Bitmap::create(240, 320);
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 240; ++x) {
                const std::size_t i = 3
                    * (std::size_t(placement.offset.y + y * placement.zoom) * std::size_t(window_size.width)
                        + std::size_t(placement.offset.x + x * placement.zoom));
                bitmap->row(y)[x] = platform::Pixel(std::uint8_t(rgb[i])) << 16
                    | platform::Pixel(std::uint8_t(rgb[i + 1])) << 8 | platform::Pixel(std::uint8_t(rgb[i + 2]));
            }
        return bitmap;
    }

    // The window's size, and where it shows the device screen: as asked unzoomed.
    platform::Size window_size { 240, 320 };
    platform::ScreenPlacement placement;

    std::string played() const { return test::read_file(output); }

    const std::string output = home.file("played.raw");
};

TEST_F(EndToEnd, PlaysTheFileOfItsCommandLineStopsAndPlaysItAgainFromTheButtons)
{
    if (const std::string tool = missing_tool(); !tool.empty())
        GTEST_SKIP() << tool << " is not installed";
    const platform::Point play = screen_position_of(u"btnPlay");
    const platform::Point stop = screen_position_of(u"btnStop");
    // The folder's path is a temporary one, the list's rows show the day's
    // dates: both are left out of the picture.
    const platform::Rect varying[] { explorer_rect(u"cmbFolder"), explorer_rect(u"lstFilelist") };
    const std::string wav = make_wav("tone.wav", 4.0);
    const std::string samples = wav_data(wav);
    ASSERT_EQ(samples.size(), 4u * 22050u * 2u);

    test::Child server({ tool_path("Xvfb"), "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp" });
    const std::string display = server.read_line(20000);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    test::EnvironmentOverride on_display("DISPLAY", (":" + display).c_str());
    test::EnvironmentOverride disk_audio("SDL_AUDIODRIVER", "disk");
    test::EnvironmentOverride disk_file("SDL_DISKAUDIOFILE", output.c_str());
    test::EnvironmentOverride unzoomed("ORVANTA_ZOOM", "1");
    test::EnvironmentOverride device_screen("ORVANTA_SCREEN", nullptr);
    test::EnvironmentOverride own_registry("ORVANTA_REGISTRY_FILE", home.file("registry").c_str());
    // The desktop's libraries keep a few blocks until the end; errors still fail the run.
    test::EnvironmentOverride no_leak_report("ASAN_OPTIONS", "detect_leaks=0");
    test::Child program({ ORVANTA_PROGRAM, wav });
    ASSERT_TRUE(program.started());

    std::string window = program_window(program);
    ASSERT_FALSE(window.empty()) << "no window";
    ASSERT_TRUE(wait_for([&] { return played().size() > 22050; }, 60s)) << "the command line's file does not play";

    click(window, stop);
    std::size_t stopped_at = 0;
    ASSERT_TRUE(wait_for(
        [&] {
            const std::size_t before = played().size();
            std::this_thread::sleep_for(600ms);
            stopped_at = played().size();
            return stopped_at == before;
        },
        30s))
        << "Stop does not stop";
    EXPECT_LT(stopped_at, samples.size()) << "stopped before its end";

    // Play starts the selected file again on a newly opened device (a new output file).
    // A device that starts before the first buffer is ready plays silence first.
    click(window, play);
    EXPECT_TRUE(wait_for(
        [&] {
            const std::string now = played();
            const auto at = now.find(samples);
            return at != std::string::npos
                && std::all_of(now.begin(), now.begin() + std::ptrdiff_t(at), [](char c) { return c == 0; });
        },
        60s))
        << "the output does not hold the file";

    // Once the tick has seen the end, the form is back at rest.
    std::unique_ptr<platform::Bitmap> picture;
    wait_for(
        [&] {
            picture = window_picture(window);
            if (!picture)
                return false;
            auto pixels = picture->pixels();
            for (const platform::Rect& rect : varying)
                for (int y = rect.top; y < rect.bottom; ++y)
                    for (int x = rect.left; x < rect.right; ++x)
                        pixels[std::size_t(y) * 240 + std::size_t(x)] = 0xFFFFFF;
            return bool(test::matches_screenshot(*picture, "e2e-main-at-rest"));
        },
        60s);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(test::matches_screenshot(*picture, "e2e-main-at-rest"));

    program.kill(SIGTERM);
    EXPECT_EQ(program.wait(), 0) << "the program ends cleanly when the desktop closes it";
    server.kill(SIGTERM);
    server.wait();
}

// A recording whose process is killed keeps what it recorded: the file the
// kill leaves plays, in our readers, sox and ffmpeg, to within a second of
// the audio its bytes hold, in each recording format.
TEST_F(EndToEnd, ARecordingKilledWhileItRecordsPlaysInEveryFormat)
{
    if (const std::string tool = missing_tool(); !tool.empty())
        GTEST_SKIP() << tool << " is not installed";
    if (tool_path("ffmpeg").empty())
        GTEST_SKIP() << "ffmpeg is not installed";
    const platform::Point record = screen_position_of(u"btnRecord");
    const std::string input = home.file("in.raw");
    ASSERT_EQ(test::run_tool({ "sox", "-n", "-r", "8000", "-b", "16", "-c", "1", "-e", "signed", "-t", "raw",
                                 input, "synth", "30", "sine", "440", "vol", "0.4" })
                  .exit_code,
        0);

    test::Child server({ tool_path("Xvfb"), "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp" });
    const std::string display = server.read_line(20000);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    test::EnvironmentOverride on_display("DISPLAY", (":" + display).c_str());
    test::EnvironmentOverride disk_audio("SDL_AUDIODRIVER", "disk");
    test::EnvironmentOverride disk_file("SDL_DISKAUDIOFILE", output.c_str());
    test::EnvironmentOverride disk_input("SDL_DISKAUDIOFILEIN", input.c_str());
    // Real time, as a microphone fills the buffers.
    test::EnvironmentOverride real_time("SDL_DISKAUDIODELAY", nullptr);
    test::EnvironmentOverride unzoomed("ORVANTA_ZOOM", "1");
    test::EnvironmentOverride device_screen("ORVANTA_SCREEN", nullptr);
    test::EnvironmentOverride own_registry("ORVANTA_REGISTRY_FILE", home.file("registry").c_str());
    test::EnvironmentOverride no_leak_report("ASAN_OPTIONS", "detect_leaks=0");

    const int bitrate = 16000;
    for (const std::u16string codec : { u"PCM", u"ADPCM", u"GSM", u"mp3" }) {
        const std::string name = platform::to_utf8(codec);
        SCOPED_TRACE(name);
        const std::string folder = home.file("recorded-" + name);
        std::filesystem::create_directories(folder);
        write_settings([&](Settings& s) {
            s.codec = codec;
            s.channels = 1;
            s.bits = 16;
            s.samples = 8000;
            s.bitrate = bitrate;
            s.default_folder = true;
            s.folder = test::u16(folder);
            s.vas_on = false;
        });
        test::Child program({ ORVANTA_PROGRAM });
        ASSERT_TRUE(program.started());
        std::string window = program_window(program);
        ASSERT_FALSE(window.empty()) << "no window";

        // Record makes the file at once; a click before the window takes
        // input goes nowhere, and is repeated.
        std::string file;
        auto made = [&] {
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                file = entry.path().string();
            return !file.empty();
        };
        // A late click must not be followed by one that would stop what it started.
        for (int attempt = 0; attempt < 4 && !made(); ++attempt) {
            click(window, record);
            wait_for(made, 30s);
        }
        ASSERT_FALSE(file.empty()) << "Record does not start a recording";
        // A few seconds of audio in the file, however fast the machine is.
        ASSERT_TRUE(wait_for([&] { return seconds_on_disk(test::read_file(file), codec, bitrate) >= 3.0; }, 90s))
            << "the recording does not reach the disk";
        program.kill(SIGKILL);
        program.wait();

        const double on_disk = seconds_on_disk(test::read_file(file), codec, bitrate);
        const double played[] = {
            our_seconds(file, codec),
            decoded_seconds({ "sox", file, "-t", "raw", "-e", "signed", "-b", "16", "-" }),
            decoded_seconds({ "ffmpeg", "-loglevel", "error", "-i", file, "-f", "s16le", "-" }),
        };
        for (const double seconds : played)
            EXPECT_NEAR(seconds, on_disk, 1.0) << "of " << on_disk << " s on disk";
    }
    server.kill(SIGTERM);
    server.wait();
}

// The desktop's session as the tests below set it up: an X server, the
// program's window and what it shows.
class EndToEndDesktop : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        if (IsSkipped())
            return;
        if (const std::string tool = missing_tool(); !tool.empty())
            GTEST_SKIP() << tool << " is not installed";
        server = std::make_unique<test::Child>(
            std::vector<std::string> { tool_path("Xvfb"), "-displayfd", "1", "-screen", "0", x_screen, "-nolisten", "tcp" });
        const std::string display = server->read_line(20000);
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        x_display = ":" + display;
        environment.push_back(std::make_unique<test::EnvironmentOverride>("DISPLAY", x_display.c_str()));
        environment.push_back(std::make_unique<test::EnvironmentOverride>("SDL_AUDIODRIVER", "disk"));
        environment.push_back(std::make_unique<test::EnvironmentOverride>("SDL_DISKAUDIOFILE", output.c_str()));
        environment.push_back(std::make_unique<test::EnvironmentOverride>("ORVANTA_ZOOM", "1"));
        environment.push_back(std::make_unique<test::EnvironmentOverride>("ORVANTA_SCREEN", nullptr));
        environment.push_back(
            std::make_unique<test::EnvironmentOverride>("ORVANTA_REGISTRY_FILE", home.file("registry").c_str()));
        environment.push_back(std::make_unique<test::EnvironmentOverride>("ASAN_OPTIONS", "detect_leaks=0"));
    }

    void TearDown() override
    {
        if (program)
            program->kill(SIGKILL);
        program.reset();
        // Last set, first restored: a variable set twice gets its first value back.
        while (!environment.empty())
            environment.pop_back();
        if (server) {
            server->kill(SIGTERM);
            server->wait();
        }
    }

    // Whether the sound output comes to hold the start of the WAV file's samples.
    bool plays(const std::string& wav)
    {
        const std::string start = wav_data(wav).substr(0, 8192);
        return wait_for([&] { return played().find(start) != std::string::npos; }, 30s);
    }

    // Starts the program and waits for its window and a picture that holds still.
    // With its errors, what it writes to stderr can be read from the program's output.
    void start(const std::vector<std::string>& arguments = {}, bool with_errors = false)
    {
        launch(arguments, with_errors);
        if (!window.empty()) {
            ASSERT_NE(settled_picture(), nullptr) << "the window never holds still";
        }
    }

    // Starts the program (in the folder, when one is given) and waits for its window only: one
    // that plays moves its clock and position bar, so its picture need not hold still.
    void launch(const std::vector<std::string>& arguments = {}, bool with_errors = false,
        const std::string& folder = {})
    {
        std::vector<std::string> argv { ORVANTA_PROGRAM };
        if (with_errors)
            argv = { "/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", ORVANTA_PROGRAM };
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        if (!program_environment.empty()) {
            argv.insert(argv.begin(), program_environment.begin(), program_environment.end());
            argv.insert(argv.begin(), "/usr/bin/env");
        }
        program = std::make_unique<test::Child>(argv, folder);
        ASSERT_TRUE(program->started());
        window = program_window(*program);
        ASSERT_FALSE(window.empty()) << "no window";
    }

    // The window's picture once it holds still, waiting as long as a loaded machine may need; else null.
    std::unique_ptr<platform::Bitmap> settled_picture()
    {
        std::unique_ptr<platform::Bitmap> picture;
        wait_for([&] { return (picture = still_picture()) != nullptr; }, 30s);
        return picture;
    }

    // The window's picture once two in a row agree, else null.
    std::unique_ptr<platform::Bitmap> still_picture()
    {
        auto first = window_picture(window);
        std::this_thread::sleep_for(300ms);
        auto second = window_picture(window);
        if (!first || !second || !std::equal(first->pixels().begin(), first->pixels().end(), second->pixels().begin()))
            return nullptr;
        return second;
    }

    // Whether the window's picture differs from the one given inside the rectangle.
    bool changed_from(const platform::Bitmap& before, const platform::Rect& area)
    {
        const auto now = window_picture(window);
        return now && !same_pixels(*now, area, before, area);
    }

    static bool same_pixels(
        const platform::Bitmap& one, const platform::Rect& here, const platform::Bitmap& other, const platform::Rect& there)
    {
        for (int y = 0; y < here.height(); ++y)
            for (int x = 0; x < here.width(); ++x)
                if (one.pixels()[std::size_t(here.top + y) * 240 + std::size_t(here.left + x)]
                    != other.pixels()[std::size_t(there.top + y) * 240 + std::size_t(there.left + x)])
                    return false;
        return true;
    }

    // Waits for a line of the program's output that holds the text.
    static bool output_line_with(test::Child& child, const std::string& text)
    {
        const auto end = std::chrono::steady_clock::now() + 90s;
        while (std::chrono::steady_clock::now() < end) {
            const std::string line = child.read_line(1000);
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // Ends the program the way the test says and expects the orderly way out: exit
    // code 0 and the settings written again.
    void expect_orderly_end(const std::function<void()>& end_it, const char* how)
    {
        const std::string settings = test::app_folder() + "/Orvanta.xml";
        std::remove(settings.c_str());
        end_it();
        const std::optional<int> ended = program->wait_for(90000);
        ASSERT_TRUE(ended.has_value()) << how << ": the program runs on";
        EXPECT_EQ(*ended, 0) << how;
        program.reset();
        EXPECT_TRUE(std::filesystem::exists(settings)) << how << ": the settings were saved on the way out";
    }

    // Settings that record mono 16-bit audio (8 kHz PCM unless told) into a folder of the
    // test's from a file of sox's, in real time.
    std::string record_into_folder(
        const std::u16string& codec = u"PCM", int rate = 8000, const std::string& name = "recorded")
    {
        const std::string input = home.file("in.raw");
        EXPECT_EQ(test::run_tool({ "sox", "-n", "-r", "8000", "-b", "16", "-c", "1", "-e", "signed", "-t", "raw",
                                     input, "synth", "60", "sine", "440", "vol", "0.4" })
                      .exit_code,
            0);
        environment.push_back(std::make_unique<test::EnvironmentOverride>("SDL_DISKAUDIOFILEIN", input.c_str()));
        environment.push_back(std::make_unique<test::EnvironmentOverride>("SDL_DISKAUDIODELAY", nullptr));
        const std::string folder = home.file(name);
        std::filesystem::create_directories(folder);
        write_settings([&](Settings& s) {
            s.codec = codec;
            s.channels = 1;
            s.bits = 16;
            s.samples = rate;
            s.bitrate = 16000;
            s.default_folder = true;
            s.folder = test::u16(folder);
            s.vas_on = false;
        });
        return folder;
    }

    // Clicks Record until the recording's file is made; its path, the moment it shows.
    std::string started_recording(const std::string& folder, platform::Point record)
    {
        std::string file;
        auto made = [&] {
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                file = entry.path().string();
            return !file.empty();
        };
        // A click before the window takes input goes nowhere; a late one must not stop it again.
        for (int attempt = 0; attempt < 4 && !made(); ++attempt) {
            click(window, record);
            test::eventually(made, 30s, 5ms);
        }
        EXPECT_FALSE(file.empty()) << "Record does not start a recording";
        return file;
    }

    // Clicks Record until the recording's file is made and holds a second of audio; its path.
    std::string recording(const std::string& folder, platform::Point record)
    {
        const std::string file = started_recording(folder, record);
        if (!file.empty()) {
            EXPECT_TRUE(wait_for([&] { return seconds_on_disk(test::read_file(file), u"PCM", 0) >= 1.0; }, 90s))
                << "the recording does not reach the disk";
        }
        return file;
    }

    // A WAV file closed whole: its RIFF and data sizes give the file's own length.
    static void expect_closed_whole(const std::string& path)
    {
        const std::string bytes = test::read_file(path);
        const auto data = bytes.find("data");
        ASSERT_TRUE(bytes.size() > 44 && data != std::string::npos) << path;
        auto field = [&](std::size_t at) {
            std::uint32_t value = 0;
            for (int i = 3; i >= 0; --i)
                value = value << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
            return value;
        };
        EXPECT_EQ(field(4), bytes.size() - 8) << "the RIFF size";
        EXPECT_EQ(field(data + 4), bytes.size() - data - 8) << "the data size";
        EXPECT_GE(seconds_on_disk(bytes, u"PCM", 0), 1.0);
    }

    // Variables (NAME=value) set for the program alone, not for the tools the test runs.
    std::vector<std::string> program_environment;
    std::unique_ptr<test::Child> server;
    std::string x_screen = "640x480x24";
    std::string x_display;
    std::vector<std::unique_ptr<test::EnvironmentOverride>> environment;
    std::unique_ptr<test::Child> program;
    std::string window;
};

TEST_F(EndToEndDesktop, ATerminationSignalWithADialogOpenEndsTheProgramCleanly)
{
    start();
    const auto at_rest = settled_picture();
    ASSERT_NE(at_rest, nullptr);
    // A second launch with a file that is not there: the running copy shows its error form.
    test::Child second({ ORVANTA_PROGRAM, home.file("missing.wav") });
    ASSERT_TRUE(wait_for([&] { return changed_from(*at_rest, { 0, 0, 240, 320 }); }, 30s)) << "no error form";
    std::remove((test::app_folder() + "/Orvanta.xml").c_str());

    program->kill(SIGTERM);
    const std::optional<int> ended = program->wait_for(30000);
    ASSERT_TRUE(ended.has_value()) << "the program runs on with its dialog closed";
    EXPECT_EQ(*ended, 0);
    program.reset();
    EXPECT_TRUE(std::filesystem::exists(test::app_folder() + "/Orvanta.xml")) << "the settings were saved on the way out";
}

TEST_F(EndToEndDesktop, TheWheelScrollsTheFileList)
{
    const std::string folder = home.file("many");
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 30; ++i)
        std::ofstream(folder + "/file" + std::to_string(10 + i) + ".wav") << std::string(100, 'x');
    write_settings([&](Settings& s) { s.explorer_folder = u16(folder); });
    const platform::Rect list = explorer_rect(u"lstFilelist");
    // The first and the fourth row, the scroll bar left out.
    platform::Rect row[2] {};
    inside_loop([&](MainForm& form) {
        for (int i = 0; i < 2; ++i) {
            skinner::Size size;
            const skinner::Point corner = form.explorer().file_list().get_cell_rect(0, 3 * i, size);
            const platform::Point at = platform::client_to_screen(form.window().handle(), { corner.x, corner.y });
            row[i] = { list.left, at.y, list.right - 20, at.y + size.height };
        }
    });
    Startup::run(u"");
    ASSERT_FALSE(row[0].empty());
    start();
    const auto before = settled_picture();
    ASSERT_NE(before, nullptr);
    // The pointer below the rows looked at: the row under it is highlighted.
    xdotool({ "mousemove", "--window", window, std::to_string(list.left + list.width() / 3),
        std::to_string(list.bottom - 10), "click", "5" });
    std::unique_ptr<platform::Bitmap> now;
    EXPECT_TRUE(wait_for(
        [&] {
            now = window_picture(window);
            return now && same_pixels(*now, row[0], *before, row[1]);
        },
        60s))
        << "a notch down does not bring the fourth row to the top";
    xdotool({ "click", "4" });
    EXPECT_TRUE(wait_for(
        [&] {
            now = window_picture(window);
            return now && same_pixels(*now, row[0], *before, row[0]);
        },
        60s))
        << "a notch up does not bring the first row back";
}

// A window manager may resize the window though it asks for a fixed size (a
// tiling one, a maximise, a drag): the program goes on drawing the whole screen
// in it and taking the keys and the pen, there and back at its own size.
class EndToEndResize : public EndToEndDesktop {
protected:
    EndToEndResize() { x_screen = "1024x768x24"; }

    // Resizes the window and waits for it to show the picture at its new placement.
    bool resize_showing(platform::Size size, const platform::Bitmap& expected)
    {
        xdotool({ "windowsize", "--sync", window, std::to_string(size.width), std::to_string(size.height) });
        window_size = size;
        placement = platform::place_screen({ 240, 320 }, size);
        return wait_for(
            [&] {
                const auto now = window_picture(window);
                return now && same_pixels(*now, { 0, 0, 240, 320 }, expected, { 0, 0, 240, 320 });
            },
            60s);
    }
};

TEST_F(EndToEndResize, AResizedWindowDrawsAndAnswersKeysAndTapsThereAndBack)
{
    // Three tones, each played file known by its samples.
    const std::string folder = home.file("tones");
    std::filesystem::create_directories(folder);
    const char* const tones[] = { "300", "600", "900" };
    for (const char* tone : tones)
        ASSERT_EQ(test::run_tool({ "sox", "-n", "-r", "22050", "-b", "16", "-c", "1", folder + "/" + tone + ".wav",
                                     "synth", "30", "sine", tone })
                      .exit_code,
            0);
    write_settings([&](Settings& s) { s.explorer_folder = u16(folder); });
    const platform::Point play = screen_position_of(u"btnPlay");
    platform::Point first_row {};
    inside_loop([&](MainForm& form) {
        skinner::Size size;
        const skinner::Point corner = form.explorer().file_list().get_cell_rect(0, 0, size);
        first_row = platform::client_to_screen(form.window().handle(), { corner.x + 30, corner.y + size.height / 2 });
    });
    Startup::run(u"");
    ASSERT_NE(first_row, (platform::Point {}));

    environment.push_back(std::make_unique<test::EnvironmentOverride>("ORVANTA_ZOOM", "2"));
    window_size = { 480, 640 };
    placement = { 2, { 0, 0 } };
    start();
    const auto at_rest = settled_picture();
    ASSERT_NE(at_rest, nullptr);

    ASSERT_TRUE(resize_showing({ 700, 500 }, *at_rest)) << "the window does not show the screen at 700 x 500";
    EXPECT_EQ(placement, (platform::ScreenPlacement { 1, { 230, 90 } }));
    // The first tone's row, then the second's.
    click(window, first_row);
    xdotool({ "key", "Down" });
    ASSERT_TRUE(wait_for([&] { return changed_from(*at_rest, { 0, 0, 240, 320 }); }, 60s)) << "the tap and Down show nothing";
    const auto second_selected = settled_picture();
    ASSERT_NE(second_selected, nullptr);

    ASSERT_TRUE(resize_showing({ 480, 640 }, *second_selected)) << "the window does not show the screen back at 480 x 640";
    // The third tone's row, and Play.
    xdotool({ "key", "Down" });
    click(window, play);
    const std::string third = wav_data(folder + "/900.wav").substr(0, 8192);
    EXPECT_TRUE(wait_for([&] { return played().find(third) != std::string::npos; }, 60s))
        << "Down and the tap on Play do not play the third file";
}

// A second launch hands its command line over before it has a window: none is
// mapped, so the running copy keeps the keyboard on a bare X server.
TEST_F(EndToEndDesktop, ASecondLaunchMapsNoWindowAndHandsItsFileOver)
{
    start();
    test::XMapWatch watch(x_display);
    ASSERT_TRUE(watch.watching());
    const std::string wav = make_wav("tone.wav", 10.0);
    test::Child second({ ORVANTA_PROGRAM, wav });
    EXPECT_EQ(second.wait(), 0) << "it handed over and ended";
    EXPECT_EQ(watch.mapped(), 0) << "the second launch showed a window";
    EXPECT_TRUE(wait_for([&] { return played().size() > 22050; }, 30s)) << "the running copy plays the file";
}

// Files named from the folder a shell is in: the program started there plays its file, and a
// launch from another folder hands over the file of that folder, not of the running copy's.
TEST_F(EndToEndDesktop, AFileNamedFromTheStartingFolderPlaysOnAFirstStartAndWhenHandedOver)
{
    const std::string tone = make_wav("tone.wav", 30.0);
    std::filesystem::create_directories(home.file("Music"));
    const std::string other = home.file("Music/other.wav");
    ASSERT_EQ(test::run_tool({ "sox", "-n", "-r", "22050", "-b", "16", "-c", "1", other, "synth", "30", "sine", "1000" })
                  .exit_code,
        0);
    launch({ "tone.wav" }, false, home.path());
    EXPECT_TRUE(plays(tone)) << "the file of the starting folder does not play";
    test::Child second({ ORVANTA_PROGRAM, "other.wav" }, home.file("Music"));
    EXPECT_EQ(second.wait(), 0) << "it handed over and ended";
    EXPECT_TRUE(plays(other)) << "the running copy does not play the launch's file";
}

// Folders copied from older systems hold Latin-1 names: such a file plays from the command line of
// a first start, and another from a second launch, which hands it over.
TEST_F(EndToEndDesktop, FilesWhoseNamesAreNotUtf8PlayFromTheCommandLineAndWhenHandedOver)
{
    const std::string first = make_wav("bad\xFFname.wav", 30.0);
    const std::string other = home.file("caf\xE9.wav");
    ASSERT_EQ(test::run_tool({ "sox", "-n", "-r", "22050", "-b", "16", "-c", "1", other, "synth", "30", "sine", "1000" })
                  .exit_code,
        0);
    launch({ first });
    EXPECT_TRUE(plays(first)) << "the first start does not play its file";
    test::Child second({ ORVANTA_PROGRAM, other });
    EXPECT_EQ(second.wait(), 0) << "it handed over and ended";
    EXPECT_TRUE(plays(other)) << "the running copy does not play the launch's file";
}

// A launch while the start shows the settings warning hands its file over and ends: one copy
// runs, and the file plays once the warning is closed.
TEST_F(EndToEndDesktop, ALaunchDuringTheSettingsWarningHandsOverAndItsFilePlaysAfterIt)
{
    std::ofstream(test::app_folder() + "/Orvanta.xml") << "<?xml version=\"1.0\"?>\n<Settings><Record bi";
    const std::string wav = make_wav("tone.wav", 30.0);
    program = std::make_unique<test::Child>(
        std::vector<std::string> { "/bin/sh", "-c", "exec \"$0\" 2>&1", ORVANTA_PROGRAM });
    ASSERT_TRUE(output_line_with(*program, "The settings file could not be read")) << "no warning";
    window = program_window(*program);
    ASSERT_FALSE(window.empty());
    test::XMapWatch watch(x_display);
    ASSERT_TRUE(watch.watching());
    test::Child second({ ORVANTA_PROGRAM, wav });
    const std::optional<int> ended = second.wait_for(90000);
    ASSERT_TRUE(ended.has_value()) << "the launch waits while the warning shows";
    EXPECT_EQ(*ended, 0) << "it handed over";
    EXPECT_EQ(watch.mapped(), 0) << "the launch showed a window of its own";
    EXPECT_TRUE(played().empty()) << "nothing plays before the warning is closed";
    xdotool({ "mousemove", "--window", window, "120", "160" });
    EXPECT_TRUE(wait_for(
        [&] {
            xdotool({ "key", "Return" });
            return wait_for([&] { return played().size() > 22050; }, 2s);
        },
        60s))
        << "the handed file does not play after the warning";
    std::remove((test::app_folder() + "/Orvanta.xml.damaged").c_str());
}

// The window destroyed from outside (a window manager's kill, xdotool) is a
// close request: the program ends as by Exit, a recording closed whole.
TEST_F(EndToEndDesktop, TheWindowDestroyedFromOutsideEndsTheProgramAsExitDoes)
{
    const platform::Point record = screen_position_of(u"btnRecord");
    const std::string folder = record_into_folder();
    start();
    const std::string file = recording(folder, record);
    ASSERT_FALSE(file.empty());
    expect_orderly_end([&] { xdotool({ "windowclose", window }); }, "windowclose");
    expect_closed_whole(file);
}

// The X server ending under the program is a close request too: what plays
// stops, a recording is closed whole, the settings are saved.
TEST_F(EndToEndDesktop, TheXServerEndingUnderPlaybackEndsTheProgramInOrder)
{
    const std::string wav = make_wav("long.wav", 60.0);
    launch({ wav });
    ASSERT_TRUE(wait_for([&] { return played().size() > 22050; }, 30s)) << "the file does not play";
    expect_orderly_end(
        [&] {
            server->kill(SIGTERM);
            server->wait();
            server.reset();
        },
        "the X server ended");
}

TEST_F(EndToEndDesktop, TheXServerEndingUnderARecordingClosesItWhole)
{
    const platform::Point record = screen_position_of(u"btnRecord");
    const std::string folder = record_into_folder();
    start();
    const std::string file = recording(folder, record);
    ASSERT_FALSE(file.empty());
    expect_orderly_end(
        [&] {
            server->kill(SIGTERM);
            server->wait();
            server.reset();
        },
        "the X server ended");
    expect_closed_whole(file);
}

// A closing program keeps its recording whole and plays no end beep, which would hold the
// close up for as long as it plays: the sound output never comes to hold it.
TEST_F(EndToEndDesktop, ATerminationSignalUnderARecordingClosesItWholeWithoutTheEndBeep)
{
    const platform::Point record = screen_position_of(u"btnRecord");
    const std::string folder = record_into_folder();
    start();
    const std::string file = recording(folder, record);
    ASSERT_FALSE(file.empty());
    expect_orderly_end([&] { program->kill(SIGTERM); }, "a termination signal");
    expect_closed_whole(file);
    const std::string beep = wav_data(test::app_folder() + "/RecEnd.wav").substr(0, 4096);
    ASSERT_FALSE(beep.empty());
    EXPECT_EQ(played().find(beep), std::string::npos) << "the end beep played";
}

// A period of the schedule with the program closed: at its begin the waiter the program left
// becomes the program (keeping the waiter's process id), which records until the period's end,
// arms the next period's start in place of the waiter it was without ending itself, and runs on.
// The program's clock is held inside the period until its recording holds audio, then moved
// past the end, so however long the program takes to start or to record, it meets the period.
TEST_F(EndToEndDesktop, WithTheProgramClosedAScheduledPeriodRecordsWholeAndArmsTheNext)
{
    if (tool_path("soxi").empty())
        GTEST_SKIP() << "soxi is not installed";
    const std::string folder = record_into_folder();
    // The program's full name as it sees it, in the program folder the test gives it.
    const std::string program_path = test::app_folder() + "/orvanta";
    if (!std::filesystem::exists(program_path))
        std::filesystem::create_symlink(ORVANTA_PROGRAM, program_path);
    const std::u16string program_name = u16(program_path);
    // Whole seconds, as the schedule keeps them, a day ahead of the real clock (where only the
    // program's clock goes, so that the waiter it arms for the next period, an hour after this
    // one, waits until the test ends it).
    const std::time_t begin = std::time(nullptr) + 86400;
    const std::time_t end = begin + 60;
    Settings settings;
    settings.load(Settings::file_path());
    ASSERT_GE(settings.schedule.insert({ local_time_of(begin), local_time_of(end) }), 0);
    const ScheduleTask next_period { local_time_of(end + 3600), local_time_of(end + 7200) };
    ASSERT_GE(settings.schedule.insert(next_period), 0);
    ASSERT_TRUE(settings.save(Settings::file_path()));
    const std::string clock = home.file("clock");
    const auto set_clock = [&](std::time_t moment) {
        std::ofstream(clock + ".next") << moment;
        std::filesystem::rename(clock + ".next", clock);
    };
    set_clock(begin + 1);

    // The timed start that the program leaves when it closes, due at once: the waiter starts
    // the program with its clock held.
    const std::string registry = home.file("registry");
    const double started = real_seconds();
    {
        test::EnvironmentOverride preload("LD_PRELOAD", CLOCK_HOLD_LIBRARY.c_str());
        test::EnvironmentOverride held("HOLD_CLOCK_FILE", clock.c_str());
        test::EnvironmentOverride asan("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0");
        ASSERT_TRUE(platform::WaiterTimedStart(registry).run_app_at_time(
            program_name, local_time_of(std::time(nullptr)).system_time()));
    }
    const std::optional<platform::detail::Waiter> waiter = recorded_waiter(registry, program_name);
    ASSERT_TRUE(waiter);
    const LeftRunning left { *waiter, registry, program_name };

    std::string file;
    ASSERT_TRUE(wait_for(
        [&] {
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                file = std::filesystem::canonical(entry.path()).string();
            return !file.empty() && seconds_on_disk(test::read_file(file), u"PCM", 0) >= 1.0;
        },
        90s))
        << "the program records nothing";
    EXPECT_TRUE(holds_open(waiter->pid, file)) << "the recording stopped before the period's end";
    set_clock(end + 1);
    // The file is let go of once the period has ended.
    ASSERT_TRUE(wait_for([&] { return !holds_open(waiter->pid, file); }, 90s)) << "the recording runs on";
    const double closed = real_seconds();
    EXPECT_TRUE(left.program_runs()) << "the program started for the period has ended";
    const test::ToolResult length = test::run_tool({ "soxi", "-D", file });
    ASSERT_EQ(length.exit_code, 0);
    const double seconds = std::strtod(length.out.c_str(), nullptr);
    EXPECT_GE(seconds, 1.0) << "less than it held while the period lasted";
    EXPECT_LE(seconds, closed - started) << "more than the time it had";

    // The next period's start is armed, by a waiter of its own.
    const std::optional<platform::detail::Waiter> next = recorded_waiter(registry, program_name);
    ASSERT_TRUE(next) << "no start is armed";
    EXPECT_NE(next->pid, waiter->pid);
    EXPECT_TRUE(runs(*next)) << "the next start's waiter has gone";
    Settings saved;
    saved.load(Settings::file_path());
    Schedule left_to_come;
    left_to_come.insert(next_period);
    EXPECT_EQ(saved.schedule, left_to_come) << "the recorded period has left the schedule, the next stays";
}

// Without a display the program says so and ends before it takes the single
// instance, so the next launch, with a display, is the one that runs.
TEST_F(EndToEndDesktop, WithoutADisplayTheProgramEndsAtOnceAndALaterLaunchShowsItsWindow)
{
    test::Child blind({ "/bin/sh", "-c", "exec env -u DISPLAY -u WAYLAND_DISPLAY \"$0\" 2>&1", ORVANTA_PROGRAM });
    EXPECT_TRUE(output_line_with(blind, "display")) << "nothing said on stderr";
    const std::optional<int> ended = blind.wait_for(90000);
    ASSERT_TRUE(ended.has_value()) << "it runs on without a display";
    EXPECT_NE(*ended, 0);
    start();
}

// A termination signal ends the program through every box that shows: one,
// shown before the main form's loop runs, or two, one over the other.
TEST_F(EndToEndDesktop, ATerminationSignalEndsTheProgramWhateverBoxesShow)
{
    const std::string missing = home.file("missing.wav");
    program = std::make_unique<test::Child>(
        std::vector<std::string> { "/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", ORVANTA_PROGRAM, missing });
    ASSERT_TRUE(output_line_with(*program, "missing.wav cannot be played")) << "no box";
    expect_orderly_end([&] { program->kill(SIGTERM); }, "one box");
}

// A WAV whose header claims 1 Hz, where a device's smallest buffer would last
// minutes, is refused in a box and leaves nothing that holds up the end.
TEST_F(EndToEndDesktop, AWavOfOneHertzIsRefusedAndATerminationSignalEndsTheProgram)
{
    const std::string wav = home.write("rate1.wav", test::with_rate(make_wav("tone.wav", 1.0), 1, 2));
    program = std::make_unique<test::Child>(
        std::vector<std::string> { "/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", ORVANTA_PROGRAM, wav });
    ASSERT_TRUE(output_line_with(*program, "rate1.wav cannot be played")) << "no box";
    expect_orderly_end([&] { program->kill(SIGTERM); }, "the 1 Hz file");
}

// A recording killed before its first audio reached the disk (the recorder's
// first buffer of 5000 frames takes more than half a second at 8 and 11 kHz):
// a WAV file has held its header from the start, so it opens, empty, in our
// readers, sox and ffmpeg. An MP3 file holds nothing until its first frames
// are written, and then enough of them at once to open.
TEST_F(EndToEndDesktop, ARecordingKilledBeforeItsFirstAudioOpens)
{
    if (tool_path("ffprobe").empty())
        GTEST_SKIP() << "ffprobe is not installed";
    const platform::Point record = screen_position_of(u"btnRecord");
    struct Case {
        std::u16string codec;
        int rate;
        std::size_t header; // bytes of a new WAV file's header; 0 for MP3
        std::string probed;
    } cases[] = {
        { u"PCM", 8000, 44, "pcm_s16le,8000,1\n" },
        { u"PCM", 11025, 44, "pcm_s16le,11025,1\n" },
        { u"ADPCM", 8000, 90, "adpcm_ms,8000,1\n" },
        { u"ADPCM", 11025, 90, "adpcm_ms,11025,1\n" },
        { u"GSM", 8000, 60, "gsm_ms,8000,1\n" },
        { u"mp3", 8000, 0, "mp3,8000,1\n" },
        { u"mp3", 11025, 0, "mp3,11025,1\n" },
    };

    for (const Case& c : cases) {
        const std::string name = platform::to_utf8(c.codec) + "-" + std::to_string(c.rate);
        SCOPED_TRACE(name);
        const std::string folder = record_into_folder(c.codec, c.rate, "early-" + name);
        launch();
        const std::string file = started_recording(folder, record);
        ASSERT_FALSE(file.empty());
        // It is killed as soon as the file holds something: a WAV file's
        // whole header, an MP3 file's first frames.
        std::string seen;
        const bool early = test::eventually(
            [&] {
                seen = test::read_file(file);
                return seen.size() >= std::max<std::size_t>(c.header, 1);
            },
            60s, 5ms);
        program->kill(SIGKILL);
        program->wait();
        program.reset();
        ASSERT_TRUE(early) << "the recording does not reach the disk";
        if (c.header > 0) {
            EXPECT_EQ(seen.size(), c.header) << "the header came with the first audio, not before it";
        }

        EXPECT_NE(audio::create_play_chain(test::u16(file)), nullptr) << "our readers refuse it";
        EXPECT_EQ(test::run_tool({ "sox", file, "-t", "raw", "-e", "signed", "-b", "16", "-" }).exit_code, 0)
            << "sox refuses it";
        EXPECT_EQ(test::run_tool({ "ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                     "stream=codec_name,sample_rate,channels", "-of", "csv=p=0", file })
                      .out,
            c.probed);
    }
}

// A termination signal that comes while a file's bookmarks are read (a
// million marks, 56 MB: the most a bookmark file may hold is 64 MB) ends the
// program in order without reading them all: the read gives way at its next
// block, and the trace says so. A library preloaded for the test holds the
// program still after its first read from the bookmark file, so the signal
// comes while the load is certainly under way.
TEST_F(EndToEndDesktop, ATerminationSignalEndsALongBookmarkLoad)
{
    const std::string wav = make_wav("marked.wav", 4.0);
    {
        std::ofstream marks(wav + ".bm", std::ios::binary);
        marks << "<?xml version=\"1.0\"?>\n<Bookmarks>\n";
        for (int i = 0; i < 1000000; ++i)
            marks << "<Bookmark Name=\"m" << i << "\" Position=\"" << i * 4 << "\" Play=\"false\"/>\n";
        marks << "</Bookmarks>\n";
    }
    const std::string marks = std::filesystem::canonical(wav + ".bm").string();
    const auto marks_size = std::int64_t(std::filesystem::file_size(marks));
    std::ofstream(home.file("registry")) << "[HKEY_CURRENT_USER\\Software\\Qiro]\n\"Log\"=dword:00000001\n";
    // The trace is UTF-16LE; its lines here are ASCII.
    const auto trace = [] {
        std::string text = test::read_file(test::app_folder() + "/orvanta.txt");
        std::erase(text, '\0');
        return text;
    };
    std::remove((test::app_folder() + "/orvanta.txt").c_str());
    const std::string count = home.file("marks-read");
    const auto marks_read = [&] { return std::strtoll(test::read_file(count).c_str(), nullptr, 10); };
    program_environment = { std::string("LD_PRELOAD=") + READ_HOLD_LIBRARY, "HOLD_READ_FILE=" + marks,
        "HOLD_READ_COUNT=" + count, "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0" };
    start();

    test::Child second({ ORVANTA_PROGRAM, wav });
    ASSERT_TRUE(test::eventually([&] { return process_state(program->pid()) == 'T'; }, 90s, 2ms))
        << "the marks are never read";
    EXPECT_LT(marks_read(), marks_size) << "the first read took the whole file";
    expect_orderly_end(
        [&] {
            program->kill(SIGTERM);
            program->kill(SIGCONT);
        },
        "a long bookmark load");
    EXPECT_NE(trace().find("gave way to a close"), std::string::npos) << "the load read every mark";
    EXPECT_LT(marks_read(), marks_size) << "the load read on after the signal";
    EXPECT_TRUE(second.wait_for(90000).has_value()) << "the second launch waits on";
}

// Another program that never stops writing into the registry's folder holds
// up neither the program nor its close: the trace writes a line at every tick
// while a file plays and asks the registry each time whether its switch
// changed, and that look reads only the folder's notices queued when it began.
TEST_F(EndToEndDesktop, ARegistryFolderThatNeverFallsQuietHoldsUpNoClose)
{
    std::ofstream(home.file("registry")) << "[HKEY_CURRENT_USER\\Software\\Qiro]\n\"Log\"=dword:00000001\n";
    const std::string wav = make_wav("long.wav", 60.0);
    const BusyFolder busy(home.path());
    launch({ wav });
    ASSERT_TRUE(wait_for([&] { return played().size() > 22050; }, 60s)) << "the file does not play";
    expect_orderly_end([&] { program->kill(SIGTERM); }, "a busy registry folder");
}

// A termination signal in the middle of a long paste (1 GB) stops the copy at
// its next step: the program ends in order, and neither a file under the
// copy's name nor the temporary it was written to is left. The paste is made
// as a user makes it, from the list's menus; the program is held still
// (SIGSTOP) once the temporary (a file without a name it holds open) has
// grown, and the signal comes while it is held, so the copy cannot have run
// on to its end before it.
TEST_F(EndToEndDesktop, ATerminationSignalStopsALongPasteAndLeavesNoPartialFile)
{
    namespace fs = std::filesystem;
    const std::string folder = home.file("paste");
    const std::string target = folder + "/to";
    const std::string source = folder + "/big.wav";
    const std::uintmax_t size = std::uintmax_t(1) << 30;
    fs::create_directories(target);
    {
        // A byte in every block of the copy, so that each is written and the
        // temporary grows; the rest is holes, made at once.
        std::ofstream big(source, std::ios::binary);
        for (std::uintmax_t at = 0; at < size; at += 32768) {
            big.seekp(std::streamoff(at));
            big.put('\1');
        }
    }
    fs::resize_file(source, size);
    write_settings([&](Settings& s) { s.explorer_folder = u16(folder); });
    // The folder "to" in the first row, big.wav in the second.
    platform::Point rows[2] {};
    inside_loop([&](MainForm& form) {
        for (int i = 0; i < 2; ++i) {
            skinner::Size cell;
            const skinner::Point corner = form.explorer().file_list().get_cell_rect(0, i, cell);
            rows[i] = platform::client_to_screen(form.window().handle(), { corner.x + 30, corner.y + cell.height / 2 });
        }
    });
    Startup::run(u"");
    ASSERT_NE(rows[1], (platform::Point {}));
    start();
    // A menu shows, and a key chooses from it: its entries that are enabled, in order.
    const auto choose = [&](platform::Point row, std::vector<std::string> keys) {
        const auto before = settled_picture();
        ASSERT_NE(before, nullptr);
        click(window, row, "3");
        ASSERT_TRUE(wait_for([&] { return changed_from(*before, { 0, 0, 240, 320 }); }, 60s)) << "no menu";
        keys.insert(keys.begin(), "key");
        xdotool(keys);
    };
    click(window, rows[1]);
    choose(rows[1], { "Down", "Down", "Return" }); // Cut, Copy
    const auto copied = settled_picture();
    ASSERT_NE(copied, nullptr);
    click(window, rows[0], "1", 2);
    ASSERT_TRUE(wait_for([&] { return changed_from(*copied, { 0, 0, 240, 320 }); }, 60s)) << "the folder does not open";
    choose(rows[0], { "Down", "Return" }); // Paste, the first enabled

    const auto temporary = [&] {
        const auto open = test::unnamed_files_in(target, std::to_string(program->pid()));
        return open.empty() ? fs::path() : fs::path(open.front());
    };
    const bool growing = test::eventually(
        [&] {
            std::error_code error;
            const fs::path file = temporary();
            return !file.empty() && fs::file_size(file, error) >= (4u << 20) && !error;
        },
        90s, 2ms);
    program->kill(SIGSTOP);
    ASSERT_TRUE(test::eventually([&] { return process_state(program->pid()) == 'T'; })) << "it never stopped";
    ASSERT_TRUE(growing) << "the paste does not begin";
    ASSERT_FALSE(fs::exists(target + "/big.wav")) << "the copy was over before the signal";
    expect_orderly_end(
        [&] {
            program->kill(SIGTERM);
            program->kill(SIGCONT);
        },
        "a long paste");
    EXPECT_FALSE(fs::exists(target + "/big.wav")) << "the copy ran to its end";
    EXPECT_TRUE(fs::is_empty(target)) << "the unfinished copy stayed";
    EXPECT_EQ(fs::file_size(source), size);
}

TEST_F(EndToEndDesktop, ATerminationSignalWithTwoBoxesShowingEndsTheProgram)
{
    if (tool_path("ffmpeg").empty())
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::string wma = home.file("tone.wma");
    ASSERT_EQ(test::run_tool({ "ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=f=440:d=5", "-ac", "1",
                                 "-c:a", "wmav2", wma })
                  .exit_code,
        0);
    // No device plays it: the main form's tick says so in a box of its own.
    environment.push_back(
        std::make_unique<test::EnvironmentOverride>("SDL_DISKAUDIOFILE", home.file("no/such/folder/out.raw").c_str()));
    start({}, true);
    test::Child { { ORVANTA_PROGRAM, wma } }.wait();
    ASSERT_TRUE(output_line_with(*program, "This Windows Media file cannot be played")) << "no first box";
    test::Child { { ORVANTA_PROGRAM, home.file("missing.wav") } }.wait();
    ASSERT_TRUE(output_line_with(*program, "missing.wav cannot be played")) << "no second box";
    expect_orderly_end([&] { program->kill(SIGTERM); }, "two boxes");
}

// The Smartphone edition by keys alone: Back on the main screen where nothing
// minimises (a bare X server) leaves the window in front and working, and a
// second launch leaves it working too.
class EndToEndSmartphone : public EndToEndDesktop {
protected:
    bool edition_fits() const override { return test::is_smartphone; }

    void key(const std::string& name) { xdotool({ "key", name }); }

    // Whether a key changes the picture: the right soft key opens its menu, Back closes it.
    bool right_soft_key_opens_its_menu()
    {
        const auto before = settled_picture();
        if (!before)
            return false;
        key("F2");
        const bool opened = wait_for([&] { return changed_from(*before, { 0, 0, 240, 320 }); }, 30s);
        key("Escape");
        const bool closed = wait_for(
            [&] {
                const auto now = still_picture();
                return now && !changed_from(*before, { 0, 0, 240, 320 });
            },
            30s);
        return opened && closed;
    }
};

TEST_F(EndToEndSmartphone, BackOnTheMainScreenThenAKeyAndASecondLaunchWork)
{
    start();
    // The keys go where the pointer is, with no window manager to give the focus.
    xdotool({ "mousemove", "--window", window, "120", "160" });
    const auto at_rest = settled_picture();
    ASSERT_NE(at_rest, nullptr);
    ASSERT_TRUE(right_soft_key_opens_its_menu()) << "the keys do not reach the program";

    key("Escape");
    EXPECT_TRUE(right_soft_key_opens_its_menu()) << "deaf after Back";
    const auto after_back = settled_picture();
    ASSERT_NE(after_back, nullptr);
    const platform::Rect title { 0, 0, 240, 20 };
    EXPECT_TRUE(same_pixels(*after_back, title, *at_rest, title)) << "the title bar went";

    test::Child second({ ORVANTA_PROGRAM, "-hide" });
    EXPECT_EQ(second.wait(), 0);
    EXPECT_TRUE(right_soft_key_opens_its_menu()) << "deaf after a second launch";
}

}
