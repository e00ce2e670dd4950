/*
 * Checks os::log's trace file byte for byte as UTF-16LE, with a DWORD registry value switching it
 * on and off. The fixture gives each test a temporary folder as the program path and its own
 * registry file, so every test writes a fresh file named after the executable. Teardown switches
 * logging off and calls os::log() once more, so no test leaves it on. The tests cover formatting,
 * bad text, restarting the file, fatal errors and a switch set by another process.
 */
#include "liba/Conversion.h"
#include "os/Log.h"
#include "os/Registry.h"
#include "platform/core/MessageBox.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The registry key that holds the Log switch.
constexpr std::u16string_view qiro = u"HKEY_CURRENT_USER\\Software\\Qiro";

class Log : public testing::Test {
protected:
    void SetUp() override
    {
        // The log file name is the executable's name, read from /proc/self/exe, plus .txt, placed
        // in the temporary program folder.
        m_log_file = m_dir.file(std::filesystem::read_symlink("/proc/self/exe").filename().string() + ".txt");
    }
    void TearDown() override
    {
        switch_log(0);
        os::log();
    }

    // An ASSERT inside a void helper ends only the helper, not the calling test.
    void switch_log(std::uint32_t value) { ASSERT_TRUE(os::registry_write_dword(qiro, u"Log", value)); }
    bool log_exists() const { return std::filesystem::exists(m_log_file); }
    std::string log_bytes() const { return test::read_file(m_log_file); }

    test::TempDir m_dir;
    // Members are built in declaration order, so m_dir exists before its path is used here and
    // below.
    test::EnvironmentOverride m_app_path { "ORVANTA_APP_PATH", m_dir.path().c_str() };
    os::ScopedRegistryFile m_registry { m_dir.file("registry") };
    std::string m_log_file;
};

}

TEST_F(Log, WithoutTheSwitchNothingIsWritten)
{
    // Without the switch nothing is written, even after a flush.
    os::log() << u"nothing\n";
    os::log().flush();
    EXPECT_FALSE(log_exists());
    // An explicit zero counts as off, just as a missing value does.
    switch_log(0);
    os::log() << u"nothing\n";
    EXPECT_FALSE(log_exists());
}

TEST_F(Log, LinesAreUtf16WithAByteOrderMark)
{
    switch_log(1);
    os::log() << 1234 << u" Application::~Application 1\n";
    // Narrow strings are read in the 8-bit code page, so the byte 0xE9 becomes é; UTF-16 strings
    // go in as they are.
    os::log() << "Error: skin [" << u"D\u00e9faut" << "] caf\xe9\n"; // 8-bit text in the ANSI code page
    EXPECT_EQ(log_bytes(), test::utf16le_file(u"1234 Application::~Application 1\nError: skin [D\u00e9faut] caf\u00e9\n"));
}

// A file name's byte that is not UTF-8 (a lone surrogate in the text) would
// make the file malformed UTF-16.
TEST_F(Log, AFileNamesByteThatIsNotUtf8IsWrittenAsAReplacementCharacter)
{
    switch_log(1);
    // 0xDCFF is an unpaired low surrogate and comes out as U+FFFD.
    os::log() << u"cmd_line[/m/bad\xDCFFname.wav] \n";
    EXPECT_EQ(log_bytes(), test::utf16le_file(u"cmd_line[/m/bad\uFFFDname.wav] \n"));
}

TEST_F(Log, SwitchingOffAndOnStartsAnEmptiedFile)
{
    switch_log(1);
    os::log() << u"first\n";
    // Switching off leaves the file as it was. Switching back on empties it, so only "second"
    // remains.
    switch_log(0);
    os::log() << u"swallowed\n";
    EXPECT_EQ(log_bytes(), test::utf16le_file(u"first\n"));
    switch_log(5); // any non-zero value
    os::log() << u"second\n";
    EXPECT_EQ(log_bytes(), test::utf16le_file(u"second\n"));
}

TEST_F(Log, NumbersAreFormattedLikeC)
{
    switch_log(1);
    // Doubles get six decimals, as with printf %f. An unsigned value above the int range prints in
    // full.
    os::log() << 0.25 << u"|" << -7 << u"|" << 1.5 << u"|" << 4000000000u << u"\n";
    EXPECT_EQ(log_bytes(), test::utf16le_file(u"0.250000|-7|1.500000|4000000000\n"));
}

TEST_F(Log, RegistryWritesTraceTheirSteps)
{
    switch_log(1);
    os::registry_write_string(qiro, u"Skin", u"x");
    // A string write traces three of its steps, numbered 0, 1 and 3.
    EXPECT_EQ(log_bytes(), test::utf16le_file(u"xxxxx 0\nxxxxx 1\nxxxxx 3\n"));
}

TEST_F(Log, UnopenableTraceFileIsSilent)
{
    const std::string missing = m_dir.file("missing");
    // The program path points at a folder that does not exist. The log must not create it or fall
    // back to another file or stream.
    test::EnvironmentOverride nowhere("ORVANTA_APP_PATH", missing.c_str());
    switch_log(1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    os::log() << u"lost\n";
    os::log().flush();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(std::filesystem::exists(missing)) << "no folder is made for it";
    EXPECT_FALSE(log_exists()) << "nor does it go anywhere else";
}

namespace {

// A box that shows itself on stderr, where the death test can see it.
class StderrBox final : public platform::MessageBox {
public:
    void show(std::u16string_view text, std::u16string_view caption) override
    {
        std::fprintf(stderr, "box[%s|%s]\n", liba::to_narrow(caption).c_str(), liba::to_narrow(text).c_str());
    }
};

}

TEST_F(Log, FatalErrorTracesShowsAndEndsWithAFailure)
{
    // The fast style forks without re-running the binary, so the child keeps the overridden
    // environment and registry. It writes to the same log file that the parent reads afterwards.
    GTEST_FLAG_SET(death_test_style, "fast"); // the child writes where this test reads
    switch_log(1);
    // stderr must show "where: what", and the child must exit with os::fatal_exit_code.
    EXPECT_EXIT(os::fatal_error(u"CActive::~CActive()", u"Active object is already active"),
        testing::ExitedWithCode(os::fatal_exit_code), "CActive::~CActive\\(\\): Active object is already active");
    EXPECT_EQ(log_bytes(), test::utf16le_file(u"Gluck: Active object is already active @ CActive::~CActive()\n"));

    {
        // With a message box installed, the message goes to the box; the empty where leaves the
        // caption empty.
        platform::ScopedService<platform::MessageBox, StderrBox> box(platform::message_box_slot());
        EXPECT_EXIT(os::fatal_error(u"", u"pos is invalid"), testing::ExitedWithCode(os::fatal_exit_code),
            "box\\[\\|pos is invalid\\]");
    }
    EXPECT_EQ(log_bytes(), test::utf16le_file(u"Gluck: pos is invalid @ \n"));
}

TEST_F(Log, SwitchedOnByAnotherProcessTakesEffectAtTheNextLine)
{
    // The switch is still off here, so "before" is dropped.
    os::log() << u"before\n";
    {
        // Another process's view of the same store file.
        platform::RegistryStore theirs(m_dir.file("registry"));
        // The raw little-endian bytes of the DWORD 1.
        const std::uint8_t on[] = { 1, 0, 0, 0 };
        ASSERT_TRUE(theirs.create_key(platform::RegistryRoot::current_user, u"Software\\Qiro"));
        ASSERT_TRUE(theirs.set_value(platform::RegistryRoot::current_user, u"Software\\Qiro", u"Log",
            platform::registry_dword, on));
    }
    // The next line reads the switch again, so the store change takes effect without restarting
    // the log.
    os::log() << u"after\n";
    EXPECT_EQ(log_bytes(), test::utf16le_file(u"after\n"));
}
