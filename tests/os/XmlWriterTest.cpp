#include "os/XmlWriter.h"

#include "os/XmlNode.h"
#include "platform/core/Utf8.h"
#include "tests/os/XmlSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using os::XmlNode;
using os::XmlWriter;

namespace {

std::u16string u16(const std::string& s)
{
    return platform::from_utf8(s);
}

struct Row {
    std::u16string text;
    std::int64_t number;
    bool flag;
};

// The same document as a tree, saved as the tree saves it.
std::string saved_tree(const test::TempDir& dir, const std::vector<Row>& rows)
{
    XmlNode document = XmlNode::create_document();
    XmlNode root = XmlNode::append_element(document, u"List");
    for (const Row& row : rows) {
        XmlNode element = XmlNode::append_element(root, u"Item");
        XmlNode::set_attribute_string(element, u"Name", row.text);
        XmlNode::set_attribute_string(element, u"Number", u16(std::to_string(row.number)));
        XmlNode::set_attribute_bool(element, u"Flag", row.flag);
    }
    const std::string path = dir.file("tree.xml");
    EXPECT_TRUE(XmlNode::save_file(document, u16(path)));
    return test::read_file(path);
}

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Many rows, escapes and characters of every width among them, so that the
// text is handed to the file in several parts and rows and characters fall
// across their ends; and a value longer than a part.
std::vector<std::vector<Row>> long_documents()
{
    std::vector<Row> rows;
    for (int i = 0; i < 20000; ++i) {
        std::u16string text = u"row " + u16(std::to_string(i));
        for (int k = 0; k < i % 7; ++k)
            text += u"<&\"> caf\u00e9 \U0001D11E";
        rows.push_back({ text, i, i % 2 == 0 });
    }
    std::u16string value;
    while (value.size() < 300000)
        value += u"a&\u00e9\U0001D11E<\t\u20ac";
    return { rows, { { value, 1, true } } };
}

void write_rows(XmlWriter& writer, const std::vector<Row>& rows)
{
    const XmlWriter::Name item(u"Item");
    const XmlWriter::Name name(u"Name");
    const XmlWriter::Name number(u"Number");
    const XmlWriter::Name flag(u"Flag");
    for (const Row& row : rows) {
        writer.element(item);
        writer.attribute(name, row.text);
        writer.attribute(number, row.number);
        writer.attribute(flag, row.flag);
    }
}

std::string written(const test::TempDir& dir, const std::vector<Row>& rows)
{
    const std::string path = dir.file("written.xml");
    EXPECT_TRUE(XmlWriter::save_file(u16(path), u"List", [&rows](XmlWriter& writer) { write_rows(writer, rows); }));
    return test::read_file(path);
}

}

// Files written either way are one format: what a tree of the same document saves, byte for
// byte, whatever the values hold.
TEST(XmlWriter, WritesWhatTheTreeWrites)
{
    test::TempDir dir;
    std::u16string controls;
    for (char16_t c = 1; c < 32; ++c)
        controls += c;
    const std::u16string lone_high(1, char16_t(0xD800));
    const std::u16string escaped_byte(1, char16_t(0xDCE9));
    std::vector<std::vector<Row>> documents = {
        {},
        { { u"", 0, false } },
        { { u"Bookmark 1", 1764, true }, { u"Bookmark 2", -5, false } },
        { { u"caf\u00e9 \u20ac \U0001D11E \u65e5\u672c", INT64_MAX, true } },
        { { u"<tag> & \"q\" 'a' ]]> >", INT64_MIN, false } },
        { { controls, 7, true }, { u" \ttab\nline\r ", 8, false } },
        { { u"lone " + lone_high + u" high, escaped " + escaped_byte, 9, true } },
        { { std::u16string(u"cut\0here", 8), 10, false } },
        { { u"\u00e9", 11, true }, { std::u16string(1, char16_t(0xDC00)) + u"x\U0001D11E", 12, false },
            { lone_high, 13, true } },
    };
    for (std::vector<Row>& rows : long_documents())
        documents.push_back(std::move(rows));
    for (std::size_t i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string text = written(dir, documents[i]);
        const std::string tree = saved_tree(dir, documents[i]);
        const auto differ = std::ranges::mismatch(text, tree);
        EXPECT_TRUE(text == tree) << "from byte " << differ.in1 - text.begin() << ": "
                                  << text.substr(differ.in1 - text.begin(), 40) << " against "
                                  << tree.substr(differ.in2 - tree.begin(), 40);
        // Other readers too, but for the control characters' numbers, which XML 1.0 has no
        // character for (pugixml reads them back).
        if (test::have_tool("xmllint") && i != 5) {
            EXPECT_EQ(test::run_tool({ "xmllint", "--noout", dir.file("written.xml") }).exit_code, 0);
        }
    }
    // And what it writes reads back.
    const std::u16string tricky = u"<tag> & \"q\" \ttab\nline " + lone_high;
    written(dir, { { tricky, 1, true } });
    const XmlNode item
        = XmlNode::find_child(XmlNode::find_child(XmlNode::load_file(u16(dir.file("written.xml"))), u"List"), u"Item");
    std::u16string name;
    ASSERT_TRUE(XmlNode::get_attribute_string(item, u"Name", name));
    EXPECT_EQ(name, platform::to_valid_utf16(tricky));
}

// A save keeps to the rules of a tree's: no more than a load reads, the old file whole when
// it fails, a read-only file not replaced.
TEST(XmlWriter, ASaveThatCannotBeDoneLeavesTheFileAsItWas)
{
    test::TempDir dir;
    const std::string path = dir.write("list.xml", "old");
    {
        const test::XmlSizeLimit lowered(64);
        EXPECT_FALSE(XmlWriter::save_file(u16(path), u"List", [](XmlWriter& writer) {
            write_rows(writer, { { std::u16string(64, u'x'), 1, true } });
        }));
        EXPECT_EQ(test::read_file(path), "old");
        // Also when the text grows past the bound after parts of it were written.
        EXPECT_FALSE(XmlWriter::save_file(u16(path), u"List", [](XmlWriter& writer) {
            write_rows(writer, std::vector<Row>(20000, { u"row", 1, true }));
        }));
        EXPECT_TRUE(test::read_file(path) == "old") << "the old file stays";
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string> { "list.xml" }) << "no temporary is left";
    }
    const auto nothing = [](XmlWriter&) { };
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(XmlWriter::save_file(u16(path), u"List", nothing));
    EXPECT_EQ(test::read_file(path), "old");
    EXPECT_FALSE(XmlWriter::save_file(u16(dir.file("no/such/list.xml")), u"List", nothing));
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_TRUE(XmlWriter::save_file(u16(path), u"List", nothing));
    EXPECT_EQ(test::read_file(path), "<List />\n");
}
