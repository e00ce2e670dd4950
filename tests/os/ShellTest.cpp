/*
 * Tests os::execute_file and os::open_url by making the desktop opener a recorder program that
 * writes its arguments to a file named by an environment variable. The fixture sets this up for
 * each test and restores xdg-open afterwards, so each test compares the exact argument list
 * received.
 */
#include "os/Shell.h"

#include "platform/core/Launcher.h"
#include "platform/core/Utf8.h"
#include "tests/support/ArgvLog.h"
#include "tests/support/BuildPath.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Runs the argument recorder in place of the desktop's opener.
class ShellTest : public ::testing::Test {
protected:
    // m_log_path must be set before m_log reads it; declaration order (m_dir, m_log_path, m_log)
    // ensures that.
    ShellTest()
        : m_log_path(m_dir.file("argv"))
        , m_log("ORVANTA_ARGV_LOG", m_log_path.c_str())
    {
        platform::set_desktop_opener(platform::from_utf8(ORVANTA_ARGV_RECORDER));
    }

    ~ShellTest() override { platform::set_desktop_opener(u"xdg-open"); }

    std::vector<std::string> recorded() const { return test::recorded_arguments(m_log_path); }

    test::TempDir m_dir;
    std::string m_log_path;
    test::EnvironmentOverride m_log;
};

}

TEST_F(ShellTest, ExecuteFileHandsOverTheDocumentUntouched)
{
    // Quotes, dollar signs, ampersands and backquotes in the name and parameters must reach the
    // opener unchanged, each as one argument.
    auto document = m_dir.write("it's a \"memo\" for $HOME & `me`.wav", "RIFF");
    const std::string parameters = "--x 'y' \"z\" $PATH;";
    EXPECT_TRUE(os::execute_file(platform::from_utf8(document), platform::from_utf8(parameters)));
    EXPECT_EQ(recorded(), (std::vector<std::string> { document, parameters }));
}

TEST_F(ShellTest, ExecuteFileOfAMissingFileFails)
{
    EXPECT_FALSE(os::execute_file(platform::from_utf8(m_dir.file("missing.htm")), u""));
    EXPECT_FALSE(os::execute_file(u"", u""));
}

TEST_F(ShellTest, OpenUrl)
{
    const std::string url = "http://example.invalid/a b?q='x'&r=\"$y\"#frag";
    EXPECT_TRUE(os::open_url(platform::from_utf8(url)));
    EXPECT_EQ(recorded(), (std::vector<std::string> { url }));
    // A URL starting with a dash, which the opener could read as an option, is refused; so is an
    // empty one.
    EXPECT_FALSE(os::open_url(u"--help"));
    EXPECT_FALSE(os::open_url(u""));
}
