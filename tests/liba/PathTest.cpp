/*
 * Checks the liba path helpers against tables of inputs and expected results. The helpers cover
 * splitting a path into directory, name, extension, parent and title; joining paths and changing
 * extensions; comparing paths and names; testing whether a path lies under a folder; folding dot
 * names; converting to and from file: addresses; telling an address from a path; and checking the
 * system's length limits. Slash and backslash both count as separators in every expected result.
 * Most tests run each table row through every function they cover, so a new row checks all of them
 * at once.
 */
#include "liba/Path.h"
#include "platform/core/Utf8.h"

#include <gtest/gtest.h>
#include <string>

using namespace liba;

TEST(Path, StringFunctions)
{
    struct {
        // An empty expected value means the function finds nothing there. For example, "/a/b/"
        // ends in a separator, so it has no name or title, and its parent is "/a/". In ".hidden"
        // the leading dot counts as the extension dot, which leaves an empty title.
        std::u16string path, directory, name, extension, without_extension, parent, title;
    } cases[] = {
        { u"\\a.b\\c", u"\\a.b\\", u"c", u"", u"\\a.b\\c", u"\\a.b\\", u"c" },
        { u"\\a\\c.tar.gz", u"\\a\\", u"c.tar.gz", u"gz", u"\\a\\c.tar", u"\\a\\", u"c.tar" },
        { u"a/b\\c", u"a/b\\", u"c", u"", u"a/b\\c", u"a/b\\", u"c" },
        { u"name.txt", u"", u"name.txt", u"txt", u"name", u"", u"name" },
        { u"/a/b/", u"/a/b/", u"", u"", u"/a/b/", u"/a/", u"" },
        { u"/", u"/", u"", u"", u"/", u"", u"" },
        { u"", u"", u"", u"", u"", u"", u"" },
        { u"/x/.hidden", u"/x/", u".hidden", u"hidden", u"/x/", u"/x/", u"" },
    };

    for (const auto& c : cases) {
        // The trace narrows each UTF-16 unit to one char, which reads correctly only because every
        // row here is ASCII.
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        EXPECT_EQ(get_directory(c.path), c.directory);
        EXPECT_EQ(get_file_name(c.path), c.name);
        EXPECT_EQ(get_extension(c.path), c.extension);
        EXPECT_EQ(remove_extension(c.path), c.without_extension);
        EXPECT_EQ(get_parent_directory(c.path), c.parent);
        EXPECT_EQ(get_file_title(c.path), c.title);
    }
    // Only a dot in the last name counts. In "/a.b/c" the dot belongs to a folder, so nothing is
    // found; in "/a/c.d" the dot is at index 4.
    EXPECT_EQ(find_extension_dot(u"/a.b/c"), std::nullopt);
    EXPECT_EQ(find_extension_dot(u"/a/c.d"), 4u);
}

TEST(Path, JoinChangeAndTrailingSeparator)
{
    // One trailing separator of the first part gives way to a slash, so "\\x\\" plus "y" becomes
    // "\\x/y". An empty first part adds no separator, and the root adds no second one.
    EXPECT_EQ(join_path(u"\\x\\", u"y"), u"\\x/y");
    EXPECT_EQ(join_path(u"/x", u"y"), u"/x/y");
    EXPECT_EQ(join_path(u"", u"y"), u"y");
    EXPECT_EQ(join_path(u"/", u"y"), u"/y");
    EXPECT_EQ(change_extension(u"/a/b.wav", u"mp3"), u"/a/b.mp3");
    // A name without a dot gets the extension appended, even when a folder name has a dot.
    EXPECT_EQ(change_extension(u"/a.d/b", u"mp3"), u"/a.d/b.mp3");
    // Only one separator goes, so "/a//" keeps one.
    EXPECT_EQ(remove_trailing_separator(u"/a//"), u"/a/");
    EXPECT_EQ(remove_trailing_separator(u"\\a\\"), u"\\a");
    EXPECT_EQ(remove_trailing_separator(u""), u"");
    // The root stays the root, so the program folder can be "/".
    EXPECT_EQ(remove_trailing_separator(u"/"), u"/");
}

TEST(Path, ComparingFilePathsKeepsCase)
{
    // Either separator matches either, and a trailing one is ignored, but letters must match in
    // case.
    EXPECT_TRUE(paths_equal(u"\\a\\b\\", u"/a/b"));
    EXPECT_FALSE(paths_equal(u"/a/B", u"/a/b"));
    // One trailing separator goes, the root's stays; either kind of separator matches either.
    struct Case {
        std::u16string_view a, b;
        bool equal;
    };
    // Each case is checked both ways round and against equality of normalize_path results, so
    // paths_equal and normalize_path must agree. "a//" differs from "a" because only one trailing
    // separator is dropped.
    for (const Case& c : { Case { u"/", u"/", true }, Case { u"\\", u"/", true }, Case { u"//", u"/", true },
             Case { u"/", u"", false }, Case { u"a//", u"a", false }, Case { u"a/", u"a", true },
             Case { u"/a\\b", u"/a/b/", true }, Case { u"/a/bc", u"/a/b", false }, Case { u"", u"", true } }) {
        EXPECT_EQ(paths_equal(c.a, c.b), c.equal) << platform::to_utf8(c.a) << " " << platform::to_utf8(c.b);
        EXPECT_EQ(paths_equal(c.b, c.a), c.equal) << platform::to_utf8(c.b) << " " << platform::to_utf8(c.a);
        EXPECT_EQ(paths_equal(c.a, c.b), normalize_path(c.a) == normalize_path(c.b));
    }
    EXPECT_TRUE(names_equal(u"Skins\\Main.SKIN", u"skins/main.skin"));
    EXPECT_TRUE(names_equal(u"\u00C9T\u00C9", u"\u00E9t\u00E9"));
}

TEST(Path, UnderAFolderByWholeComponents)
{
    // The folder must match the path's leading names whole and with case, so "/Storage/Mus" does
    // not hold "/Storage/Music/a.mp3". A trailing separator on the folder changes nothing. The
    // root and an empty folder hold every path.
    struct {
        std::u16string folder, path;
        bool under;
    } cases[] = {
        { u"/Storage/Music", u"/Storage/Music/a.mp3", true },
        { u"/Storage/Music/", u"/Storage/Music", true },
        { u"/Storage/Music", u"/Storage/Music", true },
        { u"\\Storage\\Music", u"/Storage/Music/x", true },
        { u"/Storage/Mus", u"/Storage/Music/a.mp3", false }, // only a prefix of a name
        { u"/Storage/Music", u"/Storage/music/a.mp3", false },
        { u"/Storage/Music/a", u"/Storage/Music", false },
        { u"/", u"/anything", true },
        { u"", u"/anything", true },
    };

    for (const auto& c : cases) {
        EXPECT_EQ(is_path_under(c.folder, c.path), c.under) << std::string(
            c.folder.begin(), c.folder.end()) << " " << std::string(c.path.begin(), c.path.end());
    }
}

TEST(Path, DotNamesFoldByNameAlone)
{
    // Folding uses the text alone. Each ".." removes the name before it, a ".." at the root is
    // dropped, and a relative path keeps the ".." it cannot fold. Separators come out as slashes,
    // with doubled and trailing ones removed.
    struct {
        std::u16string path, folded;
    } cases[] = {
        { u"/home/u/./a.wav", u"/home/u/a.wav" },
        { u"/home/u/Music/../a.wav", u"/home/u/a.wav" },
        { u"/home/u/../../../a.wav", u"/a.wav" }, // no folder above the root
        { u"/home//u/", u"/home/u" },
        { u"\\home\\u\\.\\b\\..\\a.wav", u"/home/u/a.wav" },
        { u"/a/..", u"/" },
        { u"/", u"/" },
        { u"a/../..", u".." }, // a relative path keeps what goes above it
        { u"./.", u"." },
        { u"/a/..b/.c", u"/a/..b/.c" }, // names that only begin with dots
    };
    for (const auto& c : cases)
        EXPECT_EQ(fold_dot_names(c.path), c.folded) << std::string(c.path.begin(), c.path.end());
}

// A file address carries a name's bytes that are not UTF-8 in plain text.
TEST(Path, FileAddressesSpellTheBytesOfTheName)
{
    // The path is written as UTF-8, with space, '+' and '%' escaped and ~ _ - . left as written. A
    // lone low surrogate such as \xDCFF stands for one raw byte of the name and becomes %FF.
    // file_address_path must give each path back unchanged.
    struct {
        std::u16string path, address;
    } cases[] = {
        { u"/home/u/bad\xDCFFname.wav", u"file:///home/u/bad%FFname.wav" },
        { u"/M\u00fcsic/a b+c~_-.mp3", u"file:///M%C3%BCsic/a%20b%2Bc~_-.mp3" },
        { u"/100%/\U0001F3B5\xDCE9", u"file:///100%25/%F0%9F%8E%B5%E9" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_address(c.path), c.address);
        EXPECT_EQ(file_address_path(c.address), c.path);
    }
}

TEST(Path, FileAddressesOfOtherProgramsAreRead)
{
    // The scheme may be in any case, and the host must be empty or localhost. Escapes decode in
    // either letter case, with "%2f" giving a slash. Malformed escapes are kept as written. A
    // decoded byte that is not UTF-8, such as the lone %C3, comes back as a lone surrogate. Other
    // hosts, other schemes, a missing "//" or a plain path give nullopt.
    struct {
        std::u16string address;
        std::optional<std::u16string> path;
    } cases[] = {
        // a letter as it stands, an escape in lower case
        { u"file:///a/M\u00fcsic%2fx.mp3", u"/a/M\u00fcsic/x.mp3" },
        { u"FILE://localhost/a%20b", u"/a b" },
        { u"file:///a%zz%4", u"/a%zz%4" }, // no escapes: kept as written
        { u"file:///%C3%A9%C3", u"/\u00e9\xDCC3" },
        { u"file://host/a", std::nullopt },
        { u"file:/a", std::nullopt },
        { u"file://", std::nullopt },
        { u"http://x/a", std::nullopt },
        { u"/a/b.mp3", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(file_address_path(c.address), c.path) << std::string(c.address.begin(), c.address.end());
}

TEST(Path, AddressesBeginWithAScheme)
{
    // An address needs a scheme that starts with a letter and goes on with letters, digits, '+',
    // '-' or '.', followed directly by "://".
    for (const char16_t* address : { u"http://radio.example/a", u"svn+ssh://h/x", u"a-b.c://" })
        EXPECT_TRUE(is_address(address));
    for (const char16_t* path : { u"://x", u"1http://x", u"a b://x", u"dir/http://x", u"C:\\x", u"http:/x", u"" })
        EXPECT_FALSE(is_address(path)) << std::u16string_view(path).size();
}

// The system's limits in bytes of UTF-8: 4095 in all (PATH_MAX less the ending zero), 255 a name.
TEST(Path, APathLongerThanTheSystemTakesNamesNoFile)
{
    const auto names = [](std::size_t count, std::u16string_view unit) {
        std::u16string text;
        for (std::size_t i = 0; i < count; ++i)
            text += unit;
        return text;
    };
    // Names of 255 bytes, then as many more as fill the path to its limit.
    const std::u16string name = names(255, u"a");
    std::u16string full;
    // Fifteen names of 255 bytes, each with its slash, make 3840 bytes. A last name of 254 plus
    // its slash reaches the 4095 limit exactly.
    for (int i = 0; i < 15; ++i)
        full += u"/" + name; // 3840 bytes
    full += u"/" + names(254, u"b"); // 4095
    struct Case {
        std::u16string path;
        bool fits;
    };
    const Case cases[] = {
        { u"", true },
        { u"/a/b.mp3", true },
        { u"/" + name, true },
        { u"/" + name + u"a/b", false },
        { u"/" + names(127, u"\u00e9") + u"a", true }, // two bytes each: 255
        { u"/" + names(128, u"\u00e9"), false },
        { u"/" + names(85, u"\u20ac"), true }, // three bytes each: 255
        { u"/" + names(86, u"\u20ac"), false },
        { u"/" + names(63, u"\U0001F600") + u"abc", true }, // a pair is four bytes: 255
        { u"/" + names(64, u"\U0001F600"), false },
        { u"/" + names(255, u"\xDCE9"), true }, // a name's byte that is not UTF-8 is one byte
        { u"%app_path%/" + name, true },
        { full, true },
        { full + u"b", false },
        { full.substr(0, full.size() - 1) + u"\u00e9", false },
        { names(4096, u"/"), false },
        { u"/" + names(20 * 1024 * 1024, u"a") + u".mp3", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fits_path_limits(c.path), c.fits) << c.path.size() << ": " << platform::to_utf8(c.path.substr(0, 40));
}
