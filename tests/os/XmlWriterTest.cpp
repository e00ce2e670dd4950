#include "os/XmlWriter.h"

#include "os/XmlNode.h"
#include "platform/core/Utf8.h"
#include "tests/os/XmlSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"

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

std::string written(const test::TempDir& dir, const std::vector<Row>& rows)
{
    XmlWriter writer(u"List");
    for (const Row& row : rows) {
        writer.element(u"Item");
        writer.attribute(u"Name", row.text);
        writer.attribute(u"Number", row.number);
        writer.attribute(u"Flag", row.flag);
    }
    const std::string path = dir.file("written.xml");
    EXPECT_TRUE(writer.save_file(u16(path)));
    EXPECT_EQ(test::read_file(path), writer.text());
    return writer.text();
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
    const std::vector<std::vector<Row>> documents = {
        {},
        { { u"", 0, false } },
        { { u"Bookmark 1", 1764, true }, { u"Bookmark 2", -5, false } },
        { { u"caf\u00e9 \u20ac \U0001D11E \u65e5\u672c", INT64_MAX, true } },
        { { u"<tag> & \"q\" 'a' ]]> >", INT64_MIN, false } },
        { { controls, 7, true }, { u" \ttab\nline\r ", 8, false } },
        { { u"lone " + lone_high + u" high, escaped " + escaped_byte, 9, true } },
        { { std::u16string(u"cut\0here", 8), 10, false } },
    };
    for (std::size_t i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string text = written(dir, documents[i]);
        EXPECT_EQ(text, saved_tree(dir, documents[i]));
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
        XmlWriter large(u"List");
        large.element(u"Item");
        large.attribute(u"Name", std::u16string(64, u'x'));
        EXPECT_FALSE(large.save_file(u16(path)));
        EXPECT_EQ(test::read_file(path), "old");
    }
    XmlWriter small(u"List");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(small.save_file(u16(path)));
    EXPECT_EQ(test::read_file(path), "old");
    EXPECT_FALSE(small.save_file(u16(dir.file("no/such/list.xml"))));
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_TRUE(small.save_file(u16(path)));
    EXPECT_EQ(test::read_file(path), "<List />\n");
}
