/*
 * Tests os::XmlNode, a handle into an XML document tree with static functions to build, query,
 * load and save it. The helpers write bytes into a temporary file and load them, or read text and
 * attributes with a sentinel that shows when nothing was found. The tests cover exact round trips,
 * child order with comments and instructions, text gathering, and malformed or oversized input.
 * They also cover give-way questions while loading, encodings, saves that fail without touching
 * the old file, name checks, invalid handles, lifetime and typed attribute parsing.
 */
#include "os/XmlNode.h"

#include "liba/DateTime.h"
#include "platform/core/Utf8.h"
#include "tests/os/XmlSizeLimit.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using os::XmlNode;

namespace {

std::u16string u16(const std::string& s)
{
    return platform::from_utf8(s);
}

// Every call overwrites doc.xml, so each load sees only the latest test input.
XmlNode load(const test::TempDir& dir, const std::string& bytes)
{
    return XmlNode::load_file(u16(dir.write("doc.xml", bytes)));
}

std::u16string text_of(const XmlNode& node)
{
    std::u16string text;
    // A failed read fails the current test, but whatever was gathered is still returned.
    EXPECT_TRUE(XmlNode::get_text(node, text));
    return text;
}

std::u16string attribute(const XmlNode& node, std::u16string_view name)
{
    // Preset to a value no attribute here holds, so a miss shows up in the comparison.
    std::u16string value = u"<missing>";
    XmlNode::get_attribute(node, name, value);
    return value;
}

}

TEST(XmlNode, RoundTripKeepsTextAndAttributesExactly)
{
    test::TempDir dir;
    // Covers two-, three- and four-byte UTF-8 (the last a surrogate pair in UTF-16), markup
    // characters, the CDATA end sequence, a tab, a newline and trailing spaces. All of it must
    // come back unchanged.
    const std::u16string tricky
        = u"caf\u00e9 \u20ac \U0001D11E \u65e5\u672c <tag> & \"q\" 'a' ]]> \ttab\nline  ";
    XmlNode doc = XmlNode::create_document();
    XmlNode root = XmlNode::append_element(doc, u"Settings");
    XmlNode::set_attribute_string(root, u"Path", tricky);
    XmlNode::set_attribute_string(root, u"Empty", u"");
    // The int and bool setters write -5 and false as text; the raw bytes are checked below.
    XmlNode::set_attribute_int(root, u"Volume", -5);
    XmlNode::set_attribute_bool(root, u"Shuffle", false);
    XmlNode note = XmlNode::append_element(root, u"Note\u00e9");
    ASSERT_TRUE(XmlNode::set_text(note, tricky));
    XmlNode mixed = XmlNode::append_element(root, u"Mixed");
    // B's text has spaces on both sides, which must survive inside mixed content.
    XmlNode::set_text(XmlNode::append_element(mixed, u"B"), u" b ");
    XmlNode::set_text(XmlNode::append_element(mixed, u"C"), u"c");
    auto path = dir.file("settings.xml");
    ASSERT_TRUE(XmlNode::save_file(doc, u16(path)));

    // Whatever we write must be XML to other readers too.
    if (test::have_tool("xmllint")) {
        // xmllint exits 0 only for well-formed XML; the check is skipped when the tool is absent.
        EXPECT_EQ(test::run_tool({ "xmllint", "--noout", path }).exit_code, 0);
    }
    std::string bytes = test::read_file(path);
    EXPECT_NE(bytes.find("Volume=\"-5\""), std::string::npos);
    EXPECT_NE(bytes.find("Shuffle=\"false\""), std::string::npos);

    XmlNode loaded = XmlNode::load_file(u16(path));
    ASSERT_TRUE(loaded.is_valid());
    XmlNode settings = XmlNode::find_child(loaded, u"Settings");
    EXPECT_EQ(attribute(settings, u"Path"), tricky);
    std::u16string empty = u"x";
    // An empty attribute is found and yields an empty string, unlike a missing one.
    EXPECT_TRUE(XmlNode::get_attribute_string(settings, u"Empty", empty));
    EXPECT_EQ(empty, u"");
    EXPECT_EQ(text_of(XmlNode::find_child(settings, u"Note\u00e9")), tricky);
    // Mixed's text joins its descendants' text in order: " b " then "c".
    EXPECT_EQ(text_of(XmlNode::find_child(settings, u"Mixed")), u" b c");
    // Only Note and Mixed count; attributes are not children.
    EXPECT_EQ(XmlNode::child_count(settings), 2);
}

TEST(XmlNode, ChildrenCountCommentsAndInstructionsInOrder)
{
    test::TempDir dir;
    // The document has three children: the declaration, the head comment and Root. Inside Root,
    // whitespace-only text between nodes is not counted, but the text line is.
    XmlNode doc = load(dir,
        "<?xml version=\"1.0\"?>\n<!-- head -->\n<Root>\n  <!-- a -->\n  <A/>\n  text\n  <?pi data?>\n"
        "  <B x=\"1\"/>\n</Root>\n");
    ASSERT_TRUE(doc.is_valid());
    EXPECT_EQ(XmlNode::get_name(doc), u"#document");
    ASSERT_EQ(XmlNode::child_count(doc), 3);
    EXPECT_EQ(XmlNode::get_name(XmlNode::child_at(doc, 0)), u"xml");
    EXPECT_EQ(XmlNode::get_name(XmlNode::child_at(doc, 1)), u"#comment");
    XmlNode root = XmlNode::child_at(doc, 2);
    const std::u16string names[] = { u"#comment", u"A", u"#text", u"pi", u"B" };
    ASSERT_EQ(XmlNode::child_count(root), 5);
    const bool elements[] = { false, true, false, false, true };
    XmlNode walked = XmlNode::child_at(root, 0);
    // Walks with next_sibling alongside child_at, checking that both reach the same node in the
    // same order.
    for (int i = 0; i < 5; ++i, walked = XmlNode::next_sibling(walked)) {
        EXPECT_EQ(XmlNode::get_name(XmlNode::child_at(root, i)), names[i]) << i;
        EXPECT_EQ(XmlNode::get_name(walked), names[i]) << i;
        EXPECT_EQ(XmlNode::is_element(walked), elements[i]) << i;
    }
    // Past the last sibling the handle is invalid, and its next sibling stays invalid.
    EXPECT_FALSE(walked.is_valid());
    EXPECT_FALSE(XmlNode::next_sibling(walked).is_valid());
    EXPECT_FALSE(XmlNode::child_at(root, 5).is_valid());
    // Indices out of range on either side give an invalid handle.
    EXPECT_FALSE(XmlNode::child_at(root, -1).is_valid());
    // Child and attribute lookups are case-sensitive.
    EXPECT_FALSE(XmlNode::find_child(root, u"b").is_valid());
    EXPECT_EQ(attribute(XmlNode::find_child(root, u"B"), u"x"), u"1");
    EXPECT_EQ(attribute(XmlNode::find_child(root, u"B"), u"X"), u"<missing>");
}

TEST(XmlNode, TextGathersEveryDescendant)
{
    test::TempDir dir;
    // Text gathers plain text, CDATA and resolved references from all descendants but skips
    // comments. That gives x, y, z, then "<w>&" from the CDATA, "&" from &amp; and the euro sign
    // from &#x20AC;.
    XmlNode doc = load(dir, "<a>x<b>y<!--not text--><c>z</c></b><![CDATA[<w>&]]>&amp;&#x20AC;</a>");
    XmlNode a = XmlNode::find_child(doc, u"a");
    EXPECT_EQ(text_of(a), u"xyz<w>&&\u20ac");
    // Saving must not add white space to mixed content.
    ASSERT_TRUE(XmlNode::save_file(doc, u16(dir.file("saved.xml"))));
    EXPECT_EQ(text_of(XmlNode::find_child(XmlNode::load_file(u16(dir.file("saved.xml"))), u"a")),
        u"xyz<w>&&\u20ac");
    // Child 1 of b is the comment; its own text is its content, even though the parent's text
    // skips it.
    EXPECT_EQ(text_of(XmlNode::child_at(XmlNode::find_child(a, u"b"), 1)), u"not text");

    // Setting an element's text replaces its children; holders of them let go.
    XmlNode b = XmlNode::find_child(a, u"b");
    XmlNode c = XmlNode::find_child(b, u"c");
    XmlNode c_copy = c;
    // c_copy shows that invalidation reaches every copy of a handle, not just the one used.
    ASSERT_TRUE(XmlNode::set_text(a, u"plain"));
    EXPECT_FALSE(b.is_valid());
    EXPECT_FALSE(c.is_valid());
    EXPECT_FALSE(c_copy.is_valid());
    // The new text node is the only child left.
    EXPECT_EQ(XmlNode::child_count(a), 1);
    EXPECT_EQ(text_of(a), u"plain");
    // The document node takes no text.
    EXPECT_FALSE(XmlNode::set_text(doc, u"no"));
}

TEST(XmlNode, MissingAndMalformedFilesGiveAnInvalidHolder)
{
    test::TempDir dir;
    EXPECT_FALSE(XmlNode::load_file(u16(dir.file("missing.xml"))).is_valid());
    // A folder path fails to load as well.
    EXPECT_FALSE(XmlNode::load_file(u16(dir.path())).is_valid());
    // In order: empty, blank, bare text, unclosed, mismatched, two roots, duplicate attribute, no
    // element, a declared encoding the loader does not read, a UTF-16LE byte order mark with a
    // cut-off element, and leading NUL bytes.
    const std::string cases[] = {
        "",
        "   ",
        "just text",
        "<a>",
        "<a></b>",
        "<a/><b/>",
        "<a x=\"1\" x=\"2\"",
        "<!-- only a comment -->",
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a/>",
        std::string("\xFF\xFE<\0a\0", 6),
        std::string("\0\0\0\0<a/>", 9),
    };
    for (const auto& bytes : cases)
        EXPECT_FALSE(load(dir, bytes).is_valid()) << bytes;
}

// A large file's parse asks now and then whether to give way, and stops
// when told to: the tree is dropped and the caller learns why. The next
// load parses as ever.
TEST(XmlNode, ALoadGivesWayBeforeAndWhileItParses)
{
    test::TempDir dir;
    std::string bytes = "<?xml version=\"1.0\"?>\n<List>\n";
    for (int i = 0; i < 20000; ++i)
        bytes += "<Item Name=\"n" + std::to_string(i) + "\" Value=\"" + std::to_string(i) + "\"/>\n";
    bytes += "</List>\n";
    const std::u16string path = u16(dir.write("large.xml", bytes));
    const auto items = [](const XmlNode& document) {
        return XmlNode::child_count(XmlNode::find_child(document, u"List"));
    };

    int asked = 0;
    bool gave_way = true;
    // The three-argument load takes the give-way question and reports through gave_way whether it
    // stopped for it. gave_way starts true to show that the load clears it.
    EXPECT_EQ(items(XmlNode::load_file(path, [&] { return ++asked, false; }, gave_way)), 20000);
    EXPECT_FALSE(gave_way);
    // Twice before the parse, then while it builds the tree.
    const int asked_in_whole_load = asked;
    // Besides the two questions before parsing, at least 20 come while building 20000 items.
    EXPECT_GE(asked_in_whole_load, 2 + 20);

    // Stopping at the first, second, third or last question each leaves no tree, sets gave_way and
    // asks no more.
    for (int stop_at : { 1, 2, 3, asked_in_whole_load }) {
        SCOPED_TRACE(stop_at);
        asked = 0;
        EXPECT_FALSE(XmlNode::load_file(path, [&] { return ++asked == stop_at; }, gave_way).is_valid());
        EXPECT_TRUE(gave_way);
        EXPECT_EQ(asked, stop_at) << "asked again after it was told to give way";
    }

    // A plain load after the stopped ones still reads every item, so nothing carries over between
    // loads.
    EXPECT_EQ(items(XmlNode::load_file(path)), 20000);
    // A parse error gives an invalid handle with gave_way false, so a caller can tell a close from
    // a bad file.
    EXPECT_FALSE(XmlNode::load_file(u16(dir.write("bad.xml", "<a><b></a>")), [] { return false; }, gave_way).is_valid());
    EXPECT_FALSE(gave_way) << "a malformed file is no close";
}

namespace {

// The bytes this process has read so far, by the system's count.
std::int64_t bytes_read_by_this_process()
{
    const std::string io = test::read_file("/proc/self/io");
    const auto at = io.find("rchar: ");
    // rchar is the kernel's count of bytes this process has read. The +7 skips "rchar: ", and -1
    // means the field was not found.
    return at == std::string::npos ? -1 : std::strtoll(io.c_str() + at + 7, nullptr, 10);
}

}

// A file of megabytes is read a megabyte at a time with a question before
// each, so a close waits for one block's read, not for the whole file's.
TEST(XmlNode, ALargeFileIsReadABlockAtATimeWithAQuestionBeforeEach)
{
    test::TempDir dir;
    constexpr std::int64_t block = 1 << 20;
    // 5 MiB plus 1000 letters, plus seven bytes of tags, so the file spans six 1 MiB blocks.
    const std::string text(5 * block + 1000, 'x');
    const std::u16string path = u16(dir.write("long.xml", "<a>" + text + "</a>"));

    std::vector<std::int64_t> read_at;
    bool gave_way = true;
    const XmlNode whole = XmlNode::load_file(
        path, [&] { return read_at.push_back(bytes_read_by_this_process()), false; }, gave_way);
    EXPECT_FALSE(gave_way);
    EXPECT_EQ(text_of(XmlNode::find_child(whole, u"a")).size(), text.size());
    // Six questions before the six block reads, then at least one during the parse.
    ASSERT_GE(read_at.size(), 6u + 1u) << "six blocks, then the parse";
    ASSERT_GE(read_at.front(), 0) << "the read count cannot be seen";
    for (std::size_t i = 1; i < read_at.size(); ++i)
        EXPECT_LE(read_at[i] - read_at[i - 1], block + 4096) << "read between questions " << i - 1 << " and " << i;

    // Stopping at the sixth question ends the load before the last block is read.
    for (int stop_at : { 1, 2, 6 }) {
        SCOPED_TRACE(stop_at);
        int asked = 0;
        EXPECT_FALSE(XmlNode::load_file(path, [&] { return ++asked == stop_at; }, gave_way).is_valid());
        EXPECT_TRUE(gave_way);
        EXPECT_EQ(asked, stop_at);
    }
}

TEST(XmlNode, ReadsEightBitAndUtf16Files)
{
    test::TempDir dir;
    // All three names read 0x80 as the euro sign, the Windows-1252 reading; in ISO-8859-1 proper,
    // 0x80 is a control character.
    for (std::string encoding : { "windows-1252", "ISO-8859-1", "latin1" }) {
        XmlNode doc = load(
            dir, "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?><a t=\"caf\xE9 \x80\">\xFC</a>");
        XmlNode a = XmlNode::find_child(doc, u"a");
        // ISO-8859-1 files are read as Windows-1252, as browsers do.
        EXPECT_EQ(attribute(a, u"t"), u"caf\u00e9 \u20ac") << encoding;
        EXPECT_EQ(text_of(a), u"\u00fc") << encoding;
    }
    if (!test::have_tool("iconv"))
        GTEST_SKIP() << "iconv not installed";
    // The text holds a euro sign and a character that needs a surrogate pair in UTF-16.
    auto utf16 = test::run_tool({ "iconv", "-f", "UTF-8", "-t", "UTF-16" },
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a t=\"\xE2\x82\xAC\xF0\x9D\x84\x9E\"/>");
    ASSERT_EQ(utf16.exit_code, 0);
    XmlNode doc = load(dir, utf16.out);
    EXPECT_EQ(attribute(XmlNode::find_child(doc, u"a"), u"t"), u"\u20ac\U0001D11E");

    // Saved again, the bytes are UTF-8 and say so.
    ASSERT_TRUE(XmlNode::save_file(doc, u16(dir.file("again.xml"))));
    std::string again = test::read_file(dir.file("again.xml"));
    // A save writes UTF-8 and declares it, whatever encoding the file was loaded from.
    EXPECT_NE(again.find("encoding=\"UTF-8\""), std::string::npos);
    EXPECT_NE(again.find("\xE2\x82\xAC"), std::string::npos);
}

TEST(XmlNode, AFailedSaveLeavesTheOldFile)
{
    test::TempDir dir;
    XmlNode doc = XmlNode::create_document();
    XmlNode root = XmlNode::append_element(doc, u"Bookmarks");
    auto path = dir.write("list.xml", "old");

    // Only a document node can be saved; saving an element is refused and the file is left as it
    // was.
    EXPECT_FALSE(XmlNode::save_file(root, u16(path))); // not a document
    EXPECT_EQ(test::read_file(path), "old");
    // A read-only file makes the save fail, and the old bytes remain.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(XmlNode::save_file(doc, u16(path)));
    EXPECT_EQ(test::read_file(path), "old");
    // A missing parent folder is not created.
    EXPECT_FALSE(XmlNode::save_file(doc, u16(dir.file("no/such/list.xml"))));
    // A default-built handle is invalid and cannot be saved.
    EXPECT_FALSE(XmlNode::save_file(XmlNode(), u16(dir.file("x.xml"))));
}

// What a save writes a load reads: a document as large as a load takes is written and read
// back whole; one byte more is not written, and the file keeps what it held.
TEST(XmlNode, ASaveWritesNoMoreThanALoadReads)
{
    test::TempDir dir;
    constexpr std::uint64_t limit = 4096;
    // Lowers the size limit that loads and saves share to 4096 bytes for the rest of this test.
    const test::XmlSizeLimit lowered(limit);
    const auto document = [](std::size_t letters) {
        XmlNode doc = XmlNode::create_document();
        XmlNode::set_text(XmlNode::append_element(doc, u"a"), std::u16string(letters, u'x'));
        return doc;
    };
    const std::string path = dir.file("doc.xml");
    // "<a></a>\n" is 8 bytes, so 4088 letters fill exactly 4096 bytes.
    const std::size_t fits = limit - std::string("<a></a>\n").size();
    ASSERT_TRUE(XmlNode::save_file(document(fits), u16(path)));
    const std::string written = test::read_file(path);
    EXPECT_EQ(written.size(), limit);
    EXPECT_EQ(text_of(XmlNode::find_child(XmlNode::load_file(u16(path)), u"a")).size(), fits);

    // 4089 letters would make 4097 bytes, so the save fails and the file keeps the 4096 bytes
    // written before.
    EXPECT_FALSE(XmlNode::save_file(document(fits + 1), u16(path)));
    EXPECT_EQ(test::read_file(path), written);
    // One trailing space added to the 4096 bytes pushes them over the limit, and the load refuses
    // them.
    EXPECT_FALSE(load(dir, written + " ").is_valid()) << "a load takes no more either";
}

TEST(XmlNode, SavesThroughPathMacros)
{
    test::TempDir dir;
    test::EnvironmentOverride app("ORVANTA_APP_PATH", dir.path().c_str());
    XmlNode doc = XmlNode::create_document();
    XmlNode::append_element(doc, u"Settings");
    // %app_path% expands to the program folder; the save uses a backslash and the load a slash.
    ASSERT_TRUE(XmlNode::save_file(doc, u"%app_path%\\Orvanta.xml"));
    EXPECT_TRUE(XmlNode::find_child(XmlNode::load_file(u"%app_path%/Orvanta.xml"), u"Settings").is_valid());
}

TEST(XmlNode, AppendRefusesWhatCouldNotBeReadBack)
{
    XmlNode doc = XmlNode::create_document();
    // Empty, digit-first, spaced, '<'-containing and dash-first names are not XML names and are
    // refused.
    for (std::u16string_view name : { u"", u"1a", u"a b", u"a<b", u"-x" })
        EXPECT_FALSE(XmlNode::append_element(doc, name).is_valid());
    XmlNode root = XmlNode::append_element(doc, u"Root");
    ASSERT_TRUE(root.is_valid());
    // A document takes only one root element.
    EXPECT_FALSE(XmlNode::append_element(doc, u"Second").is_valid());
    // A colon, digits after the first letter, underscores, dots and dashes are all allowed in
    // names.
    EXPECT_TRUE(XmlNode::append_element(root, u"ns:child_1.x-y").is_valid());
    // An attribute with an invalid name is not set, and no error is reported.
    XmlNode::set_attribute(root, u"bad name", u"v");
    EXPECT_EQ(attribute(root, u"bad name"), u"<missing>");
}

TEST(XmlNode, InvalidHoldersAreHarmless)
{
    XmlNode none;
    // Lookups on an invalid handle give invalid handles, so chained lookups need no checks in
    // between.
    XmlNode deeper = XmlNode::find_child(XmlNode::find_child(none, u"a"), u"b");
    EXPECT_FALSE(deeper.is_valid());
    EXPECT_EQ(XmlNode::child_count(none), 0);
    EXPECT_EQ(XmlNode::get_name(none), u"");
    std::u16string text = u"kept";
    // A failed read leaves the output untouched.
    EXPECT_FALSE(XmlNode::get_text(none, text));
    EXPECT_EQ(text, u"kept");
    EXPECT_FALSE(XmlNode::append_element(none, u"a").is_valid());
    // Setting an attribute on an invalid handle does nothing.
    XmlNode::set_attribute_int(none, u"a", 1);
}

TEST(XmlNode, AHolderKeepsItsDocumentAlive)
{
    XmlNode element;
    {
        XmlNode doc = XmlNode::create_document();
        // The element's handle keeps the document alive after doc goes out of scope, so appending
        // to it still works.
        element = XmlNode::append_element(doc, u"Root");
    }
    XmlNode child = XmlNode::append_element(element, u"Child");
    EXPECT_TRUE(child.is_valid());
    XmlNode moved = std::move(child);
    // A moved-from handle is invalid.
    EXPECT_FALSE(child.is_valid());
    EXPECT_EQ(XmlNode::get_name(moved), u"Child");
}

TEST(XmlNode, TypedAttributeReaders)
{
    XmlNode doc = XmlNode::create_document();
    XmlNode e = XmlNode::append_element(doc, u"E");

    // Integer parsing skips leading spaces, takes a sign, stops at the first non-digit and keeps
    // the low 32 bits, so 4294967297 (2^32 + 1) becomes 1. With no digits it returns false: "x1"
    // still sets 0, while empty, blank and a bare sign leave the value alone.
    struct IntCase {
        std::u16string text;
        bool result;
        int value; // 99 means untouched
    } ints[] = {
        { u"  -42", true, -42 },
        { u"+7", true, 7 },
        { u"12abc", true, 12 },
        { u"4294967297", true, 1 },
        { u"x1", false, 0 },
        { u"", false, 99 },
        { u"   ", false, 99 },
        { u"-", false, 99 },
    };

    for (const auto& c : ints) {
        XmlNode::set_attribute(e, u"n", c.text);
        int value = 99;
        EXPECT_EQ(XmlNode::get_attribute_int(e, u"n", value), c.result)
            << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(value, c.value) << std::string(c.text.begin(), c.text.end());
    }

    // Only lowercase, capitalised and all-caps true and false, plus 1 and 0, are accepted.
    // Anything else returns false and leaves the preset true.
    struct BoolCase {
        std::u16string text;
        bool result;
        bool value;
    } bools[] = {
        { u"true", true, true },
        { u"True", true, true },
        { u"TRUE", true, true },
        { u"1", true, true },
        { u"false", true, false },
        { u"FALSE", true, false },
        { u"0", true, false },
        { u"tRUE", false, true },
        { u" true", false, true },
        { u"yes", false, true },
    };

    for (const auto& c : bools) {
        XmlNode::set_attribute(e, u"b", c.text);
        bool value = true;
        EXPECT_EQ(XmlNode::get_attribute_bool(e, u"b", value), c.result)
            << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(value, c.value) << std::string(c.text.begin(), c.text.end());
    }

    int n = 5;
    bool b = true;
    std::u16string s = u"default";
    // Missing attributes return false and leave the defaults alone.
    EXPECT_FALSE(XmlNode::get_attribute_int(e, u"missing", n));
    EXPECT_FALSE(XmlNode::get_attribute_bool(e, u"missing", b));
    EXPECT_FALSE(XmlNode::get_attribute_string(e, u"missing", s));
    EXPECT_EQ(n, 5);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, u"default");
}

TEST(XmlNode, NumberAttributes)
{
    XmlNode doc = XmlNode::create_document();
    XmlNode e = XmlNode::append_element(doc, u"E");

    // Doubles are written with six decimals.
    EXPECT_TRUE(XmlNode::set_attribute_double(e, u"v", 0.25));
    EXPECT_EQ(attribute(e, u"v"), u"0.250000");
    EXPECT_TRUE(XmlNode::set_attribute_double(e, u"v", -1234.5));
    EXPECT_EQ(attribute(e, u"v"), u"-1234.500000");
    // An invalid name or an invalid handle makes the setter return false.
    EXPECT_FALSE(XmlNode::set_attribute_double(e, u"bad name", 1.0));
    EXPECT_FALSE(XmlNode::set_attribute_double(XmlNode(), u"v", 1.0));

    // Parsing skips leading spaces, accepts exponents and a point with digits on one side only,
    // and stops at a comma, so "3,5" gives 3. Text with no number returns false: "abc" and "." set
    // 0, while empty, blank and "1e" leave the value alone.
    struct Case {
        std::u16string text;
        bool result;
        double value; // 99 means untouched
    } cases[] = {
        { u"0.500000", true, 0.5 },
        { u" -2.5e2", true, -250 },
        { u".5", true, 0.5 },
        { u"7.", true, 7 },
        { u"3,5", true, 3 },
        { u"abc", false, 0 },
        { u".", false, 0 },
        { u"", false, 99 },
        { u" ", false, 99 },
        { u"1e", false, 99 },
    };

    for (const auto& c : cases) {
        XmlNode::set_attribute(e, u"d", c.text);
        double value = 99;
        EXPECT_EQ(XmlNode::get_attribute_double(e, u"d", value), c.result)
            << std::string(c.text.begin(), c.text.end());
        EXPECT_DOUBLE_EQ(value, c.value) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(XmlNode, DateTimeAttributes)
{
    XmlNode doc = XmlNode::create_document();
    XmlNode e = XmlNode::append_element(doc, u"Task");
    liba::DateTime time;
    ASSERT_TRUE(time.set_date(2007, 3, 5));
    ASSERT_TRUE(time.set_time(14, 30, 0));
    // Written as year, month, day, hour, minute and second, separated by spaces and zero-padded to
    // two digits.
    EXPECT_TRUE(XmlNode::set_attribute_date_time(e, u"Begin", time));
    EXPECT_EQ(attribute(e, u"Begin"), u"2007 03 05 14 30 00");

    liba::DateTime back;
    EXPECT_TRUE(XmlNode::get_attribute_date_time(e, u"Begin", back));
    EXPECT_TRUE(back.is_equal(time));
    // The weekday is not in the text; it is worked out when the value is read back.
    EXPECT_EQ(back.system_time().day_of_week, 1); // a Monday

    // Refused texts leave the value alone.
    for (std::u16string_view text :
        { u"2007 03 05 14 30", u"", u"2007 13 05 14 30 00", u"2007 02 30 00 00 00", u"2007 03 05 24 00 00",
            u"1600 12 31 23 59 59", u"67543 03 05 14 30 00" }) {
        // Refused in order: five fields, empty, month 13, a day past the end of February, hour 24,
        // an early year and a five-digit year.
        XmlNode::set_attribute(e, u"End", text);
        liba::DateTime kept = time;
        EXPECT_FALSE(XmlNode::get_attribute_date_time(e, u"End", kept))
            << std::string(text.begin(), text.end());
        EXPECT_TRUE(kept.is_equal(time));
        // The day is checked as well, to show that no field was partly written.
        EXPECT_EQ(kept.day(), 5);
    }
    EXPECT_FALSE(XmlNode::get_attribute_date_time(e, u"Missing", back));
    // Any whitespace separates the fields, and single-digit fields are accepted.
    XmlNode::set_attribute(e, u"End", u"\t2007\n3 5 14 30 0");
    EXPECT_TRUE(XmlNode::get_attribute_date_time(e, u"End", back));
    EXPECT_TRUE(back.is_equal(time));
}
