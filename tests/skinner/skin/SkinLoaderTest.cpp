/*
 * Tests how a compiled skin is loaded and checked. Small skins are compiled in memory from XML
 * with the skin compiler's parser and layout. Bytes are then patched at header offsets, or at
 * nodes found through a loaded copy of the test skin. Each result is written as test.skin into a
 * temporary folder beside copies of the test pictures and opened through PropertiesImpl. A full
 * load validates links, tables and pictures, while check_file reads only the header. Archive cases
 * build zips with the zip tool, the compiler's --zip option or stored_zip, and expect the first
 * skin member to be read.
 */
#include "os/Log.h"
#include "skinner/skin/Properties.h"
#include "tests/skinner/skin/SkinFixture.h"
#include "tests/support/BuildPath.h"
#include "tests/support/Edition.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"
#include "tools/skinc/SkinLayout.h"
#include "tools/skinc/SkinSource.h"
#include "tools/skinc/StoredZip.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using skinner::PropertiesImpl;
using skinner::Size;
using namespace skinner::skin_format;
using test::wide;

// The screen size passed to most loads and version checks.
const Size qvga { 240, 320 };

// Compiles skin XML in memory without running the compiler tool. A parse or layout error fails the
// current test, but whatever bytes the layout produced are still returned.
std::string compile(const std::string& xml)
{
    const skinc::ParseResult parsed = skinc::parse_skin(xml);
    EXPECT_EQ(parsed.error, "");
    const skinc::LayoutResult laid_out = skinc::lay_out(parsed.skin);
    EXPECT_EQ(laid_out.error, "");
    return { laid_out.bytes.begin(), laid_out.bytes.end() };
}

// Writes a 32-bit value in host byte order at a byte offset; the offset must leave four bytes
// inside the string.
void put_u32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// Writes one UTF-16 unit at a byte offset; the header's text fields are laid out in two-byte
// units, so unit n of a field is at its start plus 2 * n.
void put_unit(std::string& bytes, std::size_t at, char16_t value)
{
    std::memcpy(bytes.data() + at, &value, 2);
}

// Reads a 32-bit value, used to follow offsets stored in the file such as the forms root.
std::uint32_t get_u32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Each test owns a fresh temporary folder and a fixed work area. load writes the given bytes as
// test.skin beside copies of the test pictures, so a skin that names pictures still finds them.
class SkinLoader : public testing::Test {
protected:
    // Every call overwrites the same test.skin, so a later load replaces the bytes of an earlier
    // one.
    PropertiesImpl load(const std::string& bytes, Size screen = qvga)
    {
        return PropertiesImpl(wide(test::copy_test_skin(m_dir, &bytes)), screen);
    }

    // The work area service is replaced for the fixture's life so layouts do not depend on the
    // host screen; its 240 by 268 shows in the fatal message checked below.
    test::ScopedWorkArea m_work_area { skinner::work_area_slot(), Size { 240, 268 } };
    test::TempDir m_dir;
};

TEST_F(SkinLoader, HeaderAloneIsAnEmptySkin)
{
    const std::string bytes = compile(R"(<skin name="Orvanta_500"/>)");
    // An empty skin compiles to exactly the header, so the loader's handling of zero forms and
    // zero pictures is what gets tested.
    ASSERT_EQ(bytes.size(), header_size);
    PropertiesImpl skin = load(bytes);
    EXPECT_TRUE(skin.is_valid());
    EXPECT_TRUE(skin.check_version(u"Orvanta_500", qvga).ok);
    EXPECT_TRUE(skin.pictures().empty());
    // Asking for a form that is not there is fatal: the process exits with the fatal code and a
    // message naming the work area and an empty list of forms.
    skinner::Properties properties(skin.path(), qvga);
    EXPECT_EXIT(properties.get_form_property_int(u"Main", u"Id", 0),
        testing::ExitedWithCode(os::fatal_exit_code),
        "has no form \\{Main\\} for workarea_size=240 268\\. list of all forms:\n\n$");
}

// The header's text fields must be padded with zero units after their text. Stray units there, a
// changed leading unit, a file one byte short of a header, or an empty file are each rejected.
TEST_F(SkinLoader, NameAndDevicesFieldsMustEndWithZeros)
{
    const std::string empty = compile(R"(<skin name="Orvanta_500" devices="P"/>)");

    struct Case {
        const char* name;
        std::size_t at; // the unit set to 'x', or every unit of the field from `at` on when `whole`
        bool whole;
    };

    // Offsets are in bytes, two per unit: name_at + 40 is the name field's unit 20, which lies
    // past the eleven units of Orvanta_500, so only padding is touched.
    const Case cases[] = {
        { "name without its end", name_at, true },
        { "a unit after the name's end", name_at + 2 * 20, false },
        { "a unit in the name's last place", name_at + 2 * 31, false },
        { "devices without their end", devices_at, true },
        { "a unit after the devices' end", devices_at + 2 * 5, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = empty;
        // A whole-field case sets every one of the text_units units to 'x', leaving no zero at
        // all; the other cases change only the one unit at `at`.
        for (std::size_t i = 0; i < (c.whole ? text_units : 1); ++i)
            put_unit(bytes, c.at + 2 * i, u'x');
        EXPECT_FALSE(load(bytes).is_valid());
        // check_file rejects the same damaged file the loader rejected.
        EXPECT_FALSE(PropertiesImpl::check_file(wide(m_dir.file("test.skin")), u"", Size {}));
    }
    // The unit at byte 6, ahead of the text fields, must keep its compiled value.
    std::string magic = empty;
    put_unit(magic, 6, u'x');
    EXPECT_FALSE(load(magic).is_valid());
    EXPECT_FALSE(load(empty.substr(0, header_size - 1)).is_valid());
    EXPECT_FALSE(load("").is_valid());
}

// Device letters are matched case-sensitively. An empty list fits both editions, P only one and S
// only the other. Lower-case letters fit neither, yet each such skin still loads; only the version
// check fails.
TEST_F(SkinLoader, DevicesTextMustNameThisDevice)
{
    struct Case {
        const char* devices;
        bool on_pocket_pc;
        bool on_smartphone;
    };
    const Case cases[] = { { "", true, true }, { "P", true, false }, { "SP", true, true }, { "S", false, true },
        { "p", false, false }, { "s", false, false } };
    for (const auto& [devices, on_pocket_pc, on_smartphone] : cases) {
        SCOPED_TRACE(devices);
        const std::string bytes
            = compile(std::string(R"(<skin name="Orvanta_500" devices=")") + devices + R"("/>)");
        EXPECT_TRUE(load(bytes).is_valid());
        // The expected answer depends on the edition this test binary is built for.
        EXPECT_EQ(load(bytes).check_version(u"Orvanta_500", Size {}).ok,
            test::is_smartphone ? on_smartphone : on_pocket_pc);
    }
}

// The test skin with one thing broken, located through a loaded copy.
class BrokenSkin : public SkinLoader {
protected:
    // Keeps the untouched compiled test skin as bytes, and loads a copy so each case can find the
    // exact offset it damages.
    void SetUp() override
    {
        m_bytes = test::read_file(test::test_skin_path);
        m_skin = std::make_unique<skinner::Properties>(wide(test::test_skin_path), qvga);
        ASSERT_TRUE(m_skin->impl().is_valid());
    }

    // The record's byte offset in the unpatched skin, as found by the loader.
    std::uint32_t record(const char16_t* form, const char16_t* control)
    {
        return m_skin->impl().find_record(form, control);
    }

    // Only the first member of the pair the file gives is used, as a byte offset into the table.
    std::uint32_t table(std::uint32_t record, Table t)
    {
        return m_skin->impl().file().table(record, t).first;
    }

    std::string m_bytes;
    std::unique_ptr<skinner::Properties> m_skin;
};

// Each case damages one offset, link or entry. The result must be rejected both by a full load and
// by SkinFile over the raw bytes.
TEST_F(BrokenSkin, EveryLinkIsCheckedAgainstTheFile)
{
    const std::uint32_t root = get_u32(m_bytes, forms_root_at);
    const std::uint32_t main = m_skin->impl().find_form(u"Main");
    const std::uint32_t ok = record(u"Main", u"Ok");
    const std::uint32_t button = record(u"", u"Button");
    const std::uint32_t pictures = table(ok, Table::pictures);
    const std::uint32_t strings = table(record(u"Main", u"Title"), Table::strings);
    // An offset equal to size or above points past the last byte.
    const auto size = static_cast<std::uint32_t>(m_bytes.size());

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    };

    const Case cases[] = {
        { "a tree that leads back to its root",
            [&](std::string& b) { put_u32(b, root + 4 * left_word, root); } },
        { "a child out of order",
            [&](std::string& b) {
                // Swapping the root's children breaks the tree's order, while each link still
                // points at a real node.
                const std::uint32_t left = get_u32(b, root + 4 * left_word);
                put_u32(b, root + 4 * left_word, get_u32(b, root + 4 * right_word));
                put_u32(b, root + 4 * right_word, left);
            } },
        { "a child past the end", [&](std::string& b) { put_u32(b, root + 4 * right_word, size - 8); } },
        { "a root inside the header", [&](std::string& b) { put_u32(b, kinds_root_at, 8); } },
        { "a name at an odd offset",
            [&](std::string& b) {
                // Adding one makes the name's offset odd, so it cannot start a two-byte unit.
                put_u32(b, button + 4 * name_word, get_u32(b, button + 4 * name_word) + 1);
            } },
        { "a name past the end", [&](std::string& b) { put_u32(b, button + 4 * name_word, size + 2); } },
        { "a table running past the end",
            [&](std::string& b) { put_u32(b, ok + 4 * (tables_word + 7), size + PictureNode::Size); } },
        { "a table ending before it begins",
            [&](std::string& b) { put_u32(b, ok + 4 * (tables_word + 7), pictures - PictureNode::Size); } },
        { "a table cut inside an entry",
            [&](std::string& b) {
                // The word at tables_word + 7 is the bound the three table cases move. Here it
                // ends one byte into the second entry, so the table holds no whole number of
                // entries.
                put_u32(b, ok + 4 * (tables_word + 7), pictures + PictureNode::Size + 1);
            } },
        { "a table out of order",
            [&](std::string& b) {
                // Swapping the first two entries keeps every byte readable but breaks their order.
                const std::string first = b.substr(pictures, PictureNode::Size);
                b.replace(
                    pictures, PictureNode::Size, b.substr(pictures + PictureNode::Size, PictureNode::Size));
                b.replace(pictures + PictureNode::Size, PictureNode::Size, first);
            } },
        { "a duplicate entry",
            [&](std::string& b) { b.replace(pictures + PictureNode::Size, 2, b.substr(pictures, 2)); } },
        { "an entry name at an odd offset",
            [&](std::string& b) { b[strings] = static_cast<char>(b[strings] | 1); } },
        { "a string value at an odd offset",
            [&](std::string& b) { b[strings + 2] = static_cast<char>(b[strings + 2] | 1); } },
        { "a picture index beyond the pictures", [&](std::string& b) { b[pictures + 18] = 2; } },
        { "picture points out of order", [&](std::string& b) { put_u32(b, pictures + 2, 0x00FF00FF); } },
        { "a font index beyond the fonts",
            [&](std::string& b) { put_u32(b, table(button, Table::fonts) + 4, 2); } },
        { "a template count beyond the file",
            [&](std::string& b) { put_u32(b, main + 4 * template_count_word, 0xFFFFFFFF); } },
        { "a controls tree past the end",
            [&](std::string& b) { put_u32(b, main + 4 * controls_word, size); } },
        { "more pictures than the string table holds",
            [&](std::string& b) { put_u32(b, picture_count_at, 100000); } },
        { "a string table past the end", [&](std::string& b) { put_u32(b, strings_at, size); } },
        { "an unterminated last text", [&](std::string& b) { b.resize(b.size() - 2); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = m_bytes;
        c.damage(bytes);
        // Guards against a case that writes back the value already there, which would test
        // nothing.
        ASSERT_NE(bytes, m_bytes);
        EXPECT_FALSE(load(bytes).is_valid());
        EXPECT_FALSE(
            skinner::SkinFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()).is_valid());
    }
    // The unpatched bytes load, so each failure above comes from its damage alone.
    EXPECT_TRUE(load(m_bytes).is_valid());
}

TEST_F(SkinLoader, PicturesThatDoNotLoadMakeTheSkinInvalid)
{
    test::copy_test_skin(m_dir);
    EXPECT_TRUE(PropertiesImpl(wide(m_dir.file("test.skin")), qvga).is_valid());
    // A picture cut short decodes in part only: it would draw black where its data ended.
    const std::string whole = test::read_file(m_dir.file("button.png"));
    // Two thirds of the picture's bytes are kept.
    m_dir.write("button.png", whole.substr(0, whole.size() * 2 / 3));
    EXPECT_FALSE(PropertiesImpl(wide(m_dir.file("test.skin")), qvga).is_valid());
    m_dir.write("button.png", "not a picture");
    EXPECT_FALSE(PropertiesImpl(wide(m_dir.file("test.skin")), qvga).is_valid());
    // At scale 2 the ready-made variant serves.
    EXPECT_TRUE(PropertiesImpl(wide(m_dir.file("test.skin")), Size { 480, 640 }).is_valid());
    // The copied set has no ready-made scale-2 variant of panel.png, so that picture is needed at
    // scale 2 too.
    std::remove(m_dir.file("panel.png").c_str());
    EXPECT_FALSE(PropertiesImpl(wide(m_dir.file("test.skin")), Size { 480, 640 }).is_valid());
}

class ZippedSkin : public SkinLoader {
protected:
    // The skin is copied under the name Test.SKIN, and a non-skin member is added for the archive
    // cases to skip.
    void SetUp() override
    {
        if (!test::have_tool("zip"))
            GTEST_SKIP() << "zip is not installed";
        test::copy_test_skin(m_dir, nullptr, "Test.SKIN");
        m_dir.write("readme.txt", "a skin follows");
    }

    std::string zip(const std::vector<std::string>& members)
    {
        // zip runs through sh from inside the temp folder so members are stored under their bare
        // names: $0 is the folder and the rest are the members. -0 stores without compression and
        // -X leaves out extra file attributes.
        std::vector<std::string> argv { "sh", "-c", "cd \"$0\" && exec zip -q -X -0 skin.zip \"$@\"",
            m_dir.path() };
        argv.insert(argv.end(), members.begin(), members.end());
        // A failed zip fails the test, but the path is still returned.
        EXPECT_EQ(test::run_tool(argv).exit_code, 0);
        return m_dir.file("skin.zip");
    }
};

TEST_F(ZippedSkin, LoadsTheFirstSkinMemberOfAnArchive)
{
    const std::string archive = zip({ "readme.txt", "Test.SKIN" });
    PropertiesImpl skin(wide(archive), qvga);
    EXPECT_TRUE(skin.is_valid());
    // check_file reads the archive's skin member too, so the name it is asked for must match.
    EXPECT_TRUE(PropertiesImpl::check_file(wide(archive), u"Orvanta_500", qvga));
    EXPECT_FALSE(PropertiesImpl::check_file(wide(archive), u"Other", qvga));
}

TEST_F(ZippedSkin, AnArchiveWithoutSkinIsReadAsAPlainFile)
{
    const std::string archive = zip({ "readme.txt" });
    // With no skin member the archive itself is taken as the skin, and it fails the header checks.
    EXPECT_FALSE(PropertiesImpl(wide(archive), qvga).is_valid());
    EXPECT_FALSE(PropertiesImpl::check_file(wide(archive), u"", Size {}));
}

TEST_F(ZippedSkin, CompilersArchiveLoads)
{
    const std::string archive = m_dir.file("compiled.zip");
    // The compiler builds the archive from the XML fixture, taking pictures from the test skin's
    // folder.
    const test::ToolResult result = test::run_tool({ ORVANTA_SKIN_COMPILER, "--zip", "--pictures",
        test::test_skin_path.substr(0, test::test_skin_path.rfind('/')),
        std::string(ORVANTA_FIXTURES) + "/skin/test.skin.xml", archive });
    ASSERT_EQ(result.exit_code, 0);
    skinner::Properties skin(wide(archive), qvga);
    EXPECT_TRUE(skin.check_version(u"Orvanta_500", qvga));
    EXPECT_EQ(skin.get_property_int(u"", u"Button", u"Height", 0), 20);
    // The same bytes as the plain compiled skin.
    const std::string plain = test::read_file(test::test_skin_path);
    // The plain compiled skin appears byte for byte inside the archive.
    EXPECT_NE(test::read_file(archive).find(plain), std::string::npos);
}

TEST_F(SkinLoader, AMemberCutShortIsNoSkin)
{
    const std::string plain = test::read_file(test::copy_test_skin(m_dir));
    // stored_zip wraps the plain skin as the archive's only member, in memory.
    const std::vector<std::uint8_t> zip
        = skinc::stored_zip("test.skin", std::vector<std::uint8_t>(plain.begin(), plain.end()));
    const std::string whole(zip.begin(), zip.end());
    EXPECT_TRUE(PropertiesImpl(wide(m_dir.write("whole.zip", whole)), qvga).is_valid());
    // The member's header promises more than the archive holds.
    const std::string cut = m_dir.write("cut.zip", whole.substr(0, whole.size() / 2));
    EXPECT_FALSE(PropertiesImpl(wide(cut), qvga).is_valid());
    // The skin's header lies in the kept half, so check_file, which reads only the header, still
    // passes.
    EXPECT_TRUE(PropertiesImpl::check_file(wide(cut), u"Orvanta_500", qvga));
}

TEST_F(SkinLoader, CheckFileReadsOnlyTheHeader)
{
    const std::string empty = compile(R"(<skin name="Orvanta_500"><size width="240" height="320"/></skin>)");
    const std::string path = m_dir.write("header.skin", empty);
    EXPECT_TRUE(PropertiesImpl::check_file(wide(path), u"Orvanta_500", qvga));
    // A 240 by 320 skin also fits 480 by 640, twice as large, but not 480 by 800, which has
    // another shape.
    EXPECT_TRUE(PropertiesImpl::check_file(wide(path), u"Orvanta_500", Size { 480, 640 }));
    EXPECT_FALSE(PropertiesImpl::check_file(wide(path), u"Orvanta_500", Size { 480, 800 }));
    // Whatever follows the header is not looked at.
    std::string damaged = empty + std::string(100, '\xff');
    // A forms root far past the file's end spoils the body while leaving the header intact.
    put_u32(damaged, forms_root_at, 0xFFFFFFF0);
    const std::string damaged_path = m_dir.write("damaged.skin", damaged);
    EXPECT_TRUE(PropertiesImpl::check_file(wide(damaged_path), u"Orvanta_500", qvga));
    EXPECT_FALSE(PropertiesImpl(wide(damaged_path), qvga).is_valid());
    // A missing file fails the check instead of stopping the test.
    EXPECT_FALSE(PropertiesImpl::check_file(wide(m_dir.file("missing.skin")), u"", Size {}));
}

}
