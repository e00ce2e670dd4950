/*
 * Exercises MimeAppsAssociations against a temporary tree: the fixture points XDG_CONFIG_HOME and
 * XDG_DATA_HOME into it, so each read and write touches only the mimeapps.list and desktop entry
 * there. The tests check the fixed extension-to-type table and that setting a command writes the
 * default group and creates the program's desktop entry only when it is absent. They also check
 * that only the first default group's line for a type is edited while all other text stays. Values
 * or types that would add lines, and a list that cannot be read, leave the file as it was.
 */
#include "platform/core/posix/MimeAppsAssociations.h"

#include "platform/core/Utf8.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::MimeAppsAssociations;

namespace {

class MimeApps : public ::testing::Test {
protected:
    // Path of the list under the XDG_CONFIG_HOME override, two folders below the temporary root.
    std::string list() const { return dir.path() + "/config/deeper/mimeapps.list"; }

    // Where the program's own desktop entry is expected under XDG_DATA_HOME; orvanta.desktop is
    // also the name own_command() writes into the list.
    std::string entry() const { return dir.path() + "/data/applications/orvanta.desktop"; }

    std::u16string command_of(std::u16string_view type)
    {
        std::u16string command = u"<none>";
        desktop.read_command(type, command);
        return command;
    }

    test::TempDir dir;
    test::EnvironmentOverride config { "XDG_CONFIG_HOME", (dir.path() + "/config/deeper").c_str() };
    test::EnvironmentOverride data { "XDG_DATA_HOME", (dir.path() + "/data").c_str() };
    // A program path holding quotes, a dollar sign, backquotes and a percent sign, each of which
    // the Exec line must escape; the second test checks the written form.
    test::EnvironmentOverride app { "ORVANTA_APP_PATH", (dir.path() + "/my \"app\" $HOME `x` 100%").c_str() };
    // Declared after the three overrides, so it is built once they are in place and destroyed
    // before they are undone.
    MimeAppsAssociations desktop;
};

}

TEST_F(MimeApps, TypesAreTheMimeTypesOfTheFiveExtensions)
{
    const std::pair<std::u16string, std::u16string> types[] = {
        { u"wav", u"audio/x-wav" },
        { u"mp3", u"audio/mpeg" },
        { u"m3u", u"audio/x-mpegurl" },
        { u"ogg", u"audio/ogg" },
        { u"wma", u"audio/x-ms-wma" },
    };
    // Each extension maps to one fixed type: writing that same type is accepted and writing any
    // other name is refused.
    for (const auto& [extension, mime] : types) {
        std::u16string type;
        EXPECT_TRUE(desktop.read_type(extension, type));
        EXPECT_EQ(type, mime);
        EXPECT_TRUE(desktop.write_type(extension, mime));
        EXPECT_FALSE(desktop.write_type(extension, u"wavfile"));
    }
    // An unknown extension and a wrong case both fail, and a failed read leaves the output as it
    // was.
    std::u16string type = u"kept";
    EXPECT_FALSE(desktop.read_type(u"flac", type));
    EXPECT_FALSE(desktop.read_type(u"WAV", type));
    EXPECT_EQ(type, u"kept");
    // A description is accepted only under a MIME type; no icon is there to read, yet writing an
    // empty one succeeds.
    EXPECT_TRUE(desktop.write_description(u"audio/ogg", u"Ogg Vorbis sound"));
    EXPECT_FALSE(desktop.write_description(u"oggfiles", u"Ogg Vorbis sound"));
    std::u16string icon;
    EXPECT_FALSE(desktop.read_icon(u"audio/ogg", icon));
    EXPECT_TRUE(desktop.write_icon(u"audio/ogg", u""));
}

TEST_F(MimeApps, WritingCreatesTheListAndTheProgramsEntryOnce)
{
    EXPECT_EQ(command_of(u"audio/mpeg"), u"<none>");
    // The first write makes the list with just the default group and this one line.
    ASSERT_TRUE(desktop.write_command(u"audio/mpeg", desktop.own_command()));
    EXPECT_EQ(test::read_file(list()), "[Default Applications]\naudio/mpeg=orvanta.desktop\n");
    EXPECT_EQ(command_of(u"audio/mpeg"), u"orvanta.desktop");

    // The path is quoted for the Exec line, then escaped as a string value.
    const std::string written = test::read_file(entry());
    EXPECT_NE(written.find("Exec=\"" + dir.path() + "/my \\\\\"app\\\\\" \\\\$HOME \\\\`x\\\\` 100%%/"),
        std::string::npos)
        << written;
    // Exec ends with the closing quote and the %f field code, so the opened file is passed as one
    // argument.
    EXPECT_NE(written.find("\" %f\n"), std::string::npos) << written;

    // An entry the user has edited stays.
    dir.write("data/applications/orvanta.desktop", "[Desktop Entry]\nName=Mine\n");
    // The entry now exists with other text, so a second write leaves it byte for byte.
    ASSERT_TRUE(desktop.write_command(u"audio/ogg", desktop.own_command()));
    EXPECT_EQ(test::read_file(entry()), "[Desktop Entry]\nName=Mine\n");

    // Another program's entry is not ours to write.
    ASSERT_TRUE(desktop.write_command(u"audio/ogg", u"vlc.desktop"));
    EXPECT_EQ(command_of(u"audio/ogg"), u"vlc.desktop");
}

TEST_F(MimeApps, EditsOnlyTheTypesLineOfTheDefaultGroup)
{
    mkdir((dir.path() + "/config").c_str(), 0755);
    mkdir((dir.path() + "/config/deeper").c_str(), 0755);
    dir.write("config/deeper/mimeapps.list",
        "[Added Associations]\naudio/ogg=a.desktop;\n"
        "[Default Applications]\naudio/ogg=b.desktop\n\naudio/ogg=c.desktop\n \n"
        "[Default Applications]\naudio/mpeg=d.desktop\n"
        "[Other]\nx=y");
    // The Added Associations line belongs to another group and does not count.
    EXPECT_EQ(command_of(u"audio/ogg"), u"b.desktop");
    // Only the first default group counts; a duplicate line is dropped.
    EXPECT_EQ(command_of(u"audio/mpeg"), u"<none>");
    ASSERT_TRUE(desktop.write_command(u"audio/ogg", u"e.desktop"));
    ASSERT_TRUE(desktop.write_command(u"audio/mpeg", u"f.desktop"));
    // The first audio/ogg line is replaced in place, its duplicate dropped, audio/mpeg added right
    // after it ahead of the blank lines, and the unterminated last line given a newline.
    EXPECT_EQ(test::read_file(list()),
        "[Added Associations]\naudio/ogg=a.desktop;\n"
        "[Default Applications]\naudio/ogg=e.desktop\naudio/mpeg=f.desktop\n\n \n"
        "[Default Applications]\naudio/mpeg=d.desktop\n"
        "[Other]\nx=y\n");
}

TEST_F(MimeApps, RefusesWhatWouldBreakTheList)
{
    dir.write("config/deeper/mimeapps.list", "[Default Applications]\naudio/ogg=b.desktop\n");
    const std::string before = test::read_file(list());
    // A line break in the value, a name that is not a MIME type, and a type holding = and a line
    // break are all refused, as is reading a group header as a type.
    EXPECT_FALSE(desktop.write_command(u"audio/ogg", u"x.desktop\n[Default Applications]\naudio/mpeg=evil"));
    EXPECT_FALSE(desktop.write_command(u"oggfiles", u"x.desktop"));
    EXPECT_FALSE(desktop.write_command(u"audio/ogg=x\naudio/mpeg", u"x.desktop"));
    std::u16string command;
    EXPECT_FALSE(desktop.read_command(u"[Default Applications]", command));
    EXPECT_EQ(test::read_file(list()), before);

    // A list that cannot be read is not written over.
    test::TempDir other;
    test::EnvironmentOverride elsewhere("XDG_CONFIG_HOME", other.path().c_str());
    // A folder where the list should be makes it unreadable, so the write fails rather than
    // replacing it and the read finds nothing.
    mkdir((other.path() + "/mimeapps.list").c_str(), 0755);
    EXPECT_FALSE(desktop.write_command(u"audio/ogg", u"x.desktop"));
    EXPECT_EQ(command_of(u"audio/ogg"), u"<none>");
}
