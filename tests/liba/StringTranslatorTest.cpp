/*
 * Checks how os reads language files into a StringTranslator. The tests cover the line format of
 * keys and texts, reading UTF-16 and 8-bit files into the same table, loading a second file over
 * the first, leaving the table untouched when a file is missing or a read is stopped, and
 * expanding a path macro in the file name. Each test writes its files into a temporary folder.
 * Each lookup passes a marker that translate returns only when the key is absent.
 */
#include "liba/StringTranslator.h"

#include "os/LanguageFile.h"
#include "platform/core/Utf8.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <map>

using liba::StringTranslator;

namespace {

// The temporary folder gives paths in UTF-8, while the loader takes UTF-16.
std::u16string u16(const std::string& s)
{
    return platform::from_utf8(s);
}

// No table in these tests holds this text, so getting it back shows that the key has no entry.
constexpr std::u16string_view absent = u"<absent>";

}

TEST(StringTranslator, ParsesEntries)
{
    using Table = std::map<std::u16string, std::u16string>;

    // A key ends at the first blank or '='. After a blank, the text loses its leading blanks;
    // after '=', it keeps everything, tabs and trailing blanks included. A key alone on its line
    // takes the next non-blank line, but "T=" stays empty. Lines that begin with // are skipped,
    // an empty key is dropped, a later key replaces an earlier one, and CR, LF and CRLF all end a
    // line.
    struct Case {
        const char* name;
        std::string file;
        Table entries;
        std::vector<std::u16string> missing;
    } cases[] = {
        { "key and text", "Open Open file", { { u"Open", u"Open file" } }, {} },
        { "equals alone", "Title=", { { u"Title", u"" } }, {} },
        { "equals keeps the blank", "Title= Main", { { u"Title", u" Main" } }, {} },
        { "equals keeps a tab", "Title=\tMain  ", { { u"Title", u"\tMain  " } }, {} },
        { "text on the next line", "Key\n\n   next line text\nOther x",
            { { u"Key", u"next line text" }, { u"Other", u"x" } }, {} },
        { "blank lines and indentation", "\n\n   A one\n\t\tB two\n", { { u"A", u"one" }, { u"B", u"two" } },
            {} },
        { "comment line", "// Open x\nA b //x c", { { u"A", u"b //x c" } }, { u"Open", u"//" } },
        { "a single slash is a key", "/ x", { { u"/", u"x" } }, {} },
        { "empty key", "= x\nB y", { { u"B", u"y" } }, { u"" } },
        { "later key wins", "A 1\nA 2", { { u"A", u"2" } }, {} },
        { "key at the end", "A 1\nLast", { { u"A", u"1" }, { u"Last", u"" } }, {} },
        { "keys are case-sensitive", "a lower\nA upper", { { u"a", u"lower" }, { u"A", u"upper" } }, {} },
        { "CR, LF and CRLF", "A 1\rB 2\nC 3\r\nD 4",
            { { u"A", u"1" }, { u"B", u"2" }, { u"C", u"3" }, { u"D", u"4" } }, {} },
        { "CR after equals", "T=\r\nU u", { { u"T", u"" }, { u"U", u"u" } }, {} },
    };

    test::TempDir dir;
    for (const auto& c : cases) {
        // A fresh translator for each case keeps one case's entries out of the next.
        StringTranslator translator;
        ASSERT_TRUE(os::load_language_file(translator, u16(dir.write("case.lng", c.file)))) << c.name;
        for (const auto& [key, text] : c.entries)
            EXPECT_EQ(translator.translate(key, absent), text) << c.name;
        for (const auto& key : c.missing)
            EXPECT_EQ(translator.translate(key, absent), absent) << c.name;
    }
}

TEST(StringTranslator, Utf16AndEightBitFilesGiveTheSameTable)
{
    test::TempDir dir;
    const std::u16string text = u"// Fran\u00e7ais\r\nPrice Prix \u20ac\r\nCafe= Caf\u00e9\r\n";
    // The same lines written as UTF-16LE and as 8-bit bytes must produce equal entries.
    StringTranslator wide = os::read_language_file(u16(dir.write("wide.lng", test::utf16le_file(text))));
    StringTranslator ansi = os::read_language_file(u16(dir.write("ansi.lng",
        "// Fran\xE7"
        "ais\r\nPrice Prix \x80\r\nCafe= Caf\xE9\r\n")));
    for (StringTranslator* t : { &wide, &ansi }) {
        EXPECT_EQ(t->translate(u"Price", absent), u"Prix \u20ac");
        EXPECT_EQ(t->translate(u"Cafe", absent), u" Caf\u00e9");
    }
}

TEST(StringTranslator, ASecondFileAddsAndReplaces)
{
    test::TempDir dir;
    StringTranslator translator = os::read_language_file(u16(dir.write("base.lng", "Open Open\nSave Save")));
    auto second = u16(dir.write("local.lng", "Save Sichern\nQuit Beenden"));
    // The second load replaces Save, adds Quit and keeps Open, and path() then reports the file
    // loaded last.
    ASSERT_TRUE(os::load_language_file(translator, second));
    EXPECT_EQ(translator.translate(u"Open", absent), u"Open");
    EXPECT_EQ(translator.translate(u"Save", absent), u"Sichern");
    EXPECT_EQ(translator.translate(u"Quit", absent), u"Beenden");
    EXPECT_EQ(translator.path(), second);
}

TEST(StringTranslator, AMissingFileChangesNothing)
{
    test::TempDir dir;
    auto first = u16(dir.write("first.lng", "A a"));
    StringTranslator translator = os::read_language_file(first);
    // A failed load returns false and leaves both the entries and the path as they were. Reading a
    // missing file gives a translator with an empty path.
    EXPECT_FALSE(os::load_language_file(translator, u16(dir.file("missing.lng"))));
    EXPECT_EQ(translator.path(), first);
    EXPECT_EQ(translator.translate(u"A", absent), u"a");
    EXPECT_EQ(os::read_language_file(u16(dir.file("missing.lng"))).path(), u"");
}

TEST(StringTranslator, ExpandsPathMacros)
{
    test::TempDir dir;
    dir.write("English.lng", "Hello Hi");
    // Points the app path at the temporary folder for this test only, so that
    // "%app_path%\\English.lng" names the written file.
    test::EnvironmentOverride app("ORVANTA_APP_PATH", dir.path().c_str());
    StringTranslator translator;
    ASSERT_TRUE(os::load_language_file(translator, u"%app_path%\\English.lng"));
    EXPECT_EQ(translator.translate(u"Hello", absent), u"Hi");
}

// A close asked for while a language file is read stops the read, and the table stays as it
// was: a language file with a line of many megabytes cannot hold the start.
TEST(StringTranslator, AReadThatGivesWayChangesNothing)
{
    test::TempDir dir;
    StringTranslator translator = os::read_language_file(u16(dir.write("base.lng", "Open Open\n")));
    // A line of 1 MiB makes the read long enough to ask whether to give way at least twice.
    // Answering yes the second time stops it.
    const std::u16string path = u16(dir.write("long.lng", "Save Keep\nLong " + std::string(1 << 20, 'x') + "\n"));
    std::size_t asked = 0;
    EXPECT_FALSE(os::load_language_file(translator, path, [&asked] { return ++asked == 2; }));
    EXPECT_EQ(asked, 2u);
    // Save comes from the stopped file's first line, so its absence shows that none of the stopped
    // read was kept.
    EXPECT_EQ(translator.translate(u"Save", absent), absent);
    EXPECT_EQ(translator.translate(u"Open", absent), u"Open");
    EXPECT_EQ(translator.path(), u16(dir.file("base.lng")));

    // The same file with a give-way that never stops loads completely, long line included.
    EXPECT_TRUE(os::load_language_file(translator, path, [] { return false; }));
    EXPECT_EQ(translator.translate(u"Save", absent), u"Keep");
    EXPECT_EQ(translator.translate(u"Long", absent).size(), std::size_t(1) << 20);
}
