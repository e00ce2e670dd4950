// Which language files serve the program: the shipped English texts and a translation do, a
// file cut short anywhere does not.
#include "app/LanguageCheck.h"

#include "platform/core/Utf8.h"
#include "tests/support/BuildPath.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::u16string u16(const std::string& text)
{
    return platform::from_utf8(text);
}

std::string program_file(const std::string& relative)
{
    return std::string(ORVANTA_PROGRAM_DIR) + "/" + relative;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class LanguageCheckTest : public ::testing::Test {
protected:
    std::string check(const std::string& contents) const
    {
        return platform::to_utf8(program_skins.problem(u16(dir.write("Language.lng", contents))));
    }

    const LanguageCheck program_skins { { u16(program_file("skins/settings/settings.skin")),
        u16(program_file("skins/settings/dialogs.skin")), u16(program_file("skins/Default/Default.skin")) } };
    const std::string english = test::read_file(program_file("English.lng"));
    test::TempDir dir;
};

TEST_F(LanguageCheckTest, TheShippedEnglishServes)
{
    EXPECT_EQ(check(english), "");
}

// Wherever a line ends, the rest lost takes a text of the skins with it: the file's last
// lines are the forms' texts.
TEST_F(LanguageCheckTest, EnglishCutAfterAnyLineIsRefused)
{
    const std::vector<std::string> lines = lines_of(english);
    std::string kept;
    for (std::size_t count = 0; count + 1 < lines.size(); ++count) {
        EXPECT_NE(check(kept), "") << "the first " << count << " lines";
        kept += lines[count] + "\n";
    }
}

// What is wrong is named for the log.
TEST_F(LanguageCheckTest, SaysWhichKeyIsMissingOrThatTheFileDoesNotRead)
{
    const std::string last = "form.About.btnOk.Text OK";
    ASSERT_NE(english.find(last), std::string::npos);
    std::string without = english;
    without.erase(without.find(last), last.size());
    EXPECT_EQ(check(without), "it has no text for form.About.btnOk.Text");
    EXPECT_EQ(platform::to_utf8(program_skins.problem(u16(dir.file("none.lng")))), "it cannot be read");
}

// A translation needs only what the forms show, in any order and either coding; an empty
// text is a text.
TEST_F(LanguageCheckTest, ATranslationOfTheFormsTextsServes)
{
    std::u16string translated;
    for (const std::string& line : lines_of(english)) {
        if (!line.starts_with("form."))
            continue;
        const std::size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        translated = u16(key + (key == "form.About.btnQiro.Text" ? "=" : " \xC3\x9C" + line.substr(blank)))
            + u"\r\n" + translated;
    }
    EXPECT_EQ(check(test::utf16le_file(translated)), "");
}

// Without a skin that reads, the two captions every box shows are still asked for.
TEST(LanguageCheck, WithoutSkinsTheCaptionsAreStillNeeded)
{
    test::TempDir dir;
    const LanguageCheck no_skins({ u16(dir.file("missing.skin")) });
    const auto problem = [&](const std::string& contents) {
        return platform::to_utf8(no_skins.problem(u16(dir.write("Language.lng", contents))));
    };
    EXPECT_EQ(problem("form.Main.Caption.Text Orvanta\nform.Error.Caption.Text Orvanta\n"), "");
    EXPECT_EQ(problem("form.Main.Caption.Text Orvanta\n"), "it has no text for form.Error.Caption.Text");
    EXPECT_EQ(problem("random words\n"), "it has no text for form.Main.Caption.Text");
}

}
