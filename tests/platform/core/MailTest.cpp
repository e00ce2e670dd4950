/*
 * Checks that the mail composer gets an attachment path as one unsplit argument, and that a mail
 * program which cannot be found is reported as no_mail_program. MailProgram swaps in another
 * program and restores xdg-email when it goes out of scope, so a failed assertion cannot leave the
 * override behind.
 */
#include "platform/core/Mail.h"

#include "platform/core/Utf8.h"
#include "tests/support/ArgvLog.h"
#include "tests/support/BuildPath.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

struct MailProgram {
    explicit MailProgram(std::u16string program) { platform::set_mail_program(std::move(program)); }

    ~MailProgram() { platform::set_mail_program(u"xdg-email"); }
};

TEST(Mail, TheComposerGetsTheAttachmentAsOneArgument)
{
    test::TempDir dir;
    auto log = dir.file("argv");
    test::EnvironmentOverride recorder_log("ORVANTA_ARGV_LOG", log.c_str());
    MailProgram recorder(platform::from_utf8(ORVANTA_ARGV_RECORDER));
    const std::string path = "/tmp/a recording; $(id) \"x\".wav";
    ASSERT_EQ(platform::start_mail_with_attachment(platform::from_utf8(path)), platform::MailStart::started);
    // Exactly two arguments must arrive, the flag and the whole path, none of its spaces or quotes
    // splitting it.
    EXPECT_EQ(test::recorded_arguments(log), (std::vector<std::string> { "--attach", path }));
}

TEST(Mail, AMissingMailProgramIsAClearFailure)
{
    test::TempDir dir;
    // With PATH set to an empty directory the default program cannot be found by name.
    test::EnvironmentOverride path("PATH", dir.path().c_str());
    EXPECT_EQ(platform::start_mail_with_attachment(u"/tmp/x.wav"), platform::MailStart::no_mail_program);
    MailProgram absent(u"/no/such/mailer");
    EXPECT_EQ(platform::start_mail_with_attachment(u"/tmp/x.wav"), platform::MailStart::no_mail_program);
}

}
