/*
 * Tests the file properties form against WAV files made by sox, a fixture MP3, and files no reader
 * takes. Each test builds a PropertiesForm for one path and reads the text of its frames by
 * control id. Some also compare the screen to a stored screenshot and close the form with OK
 * through do_modal(). Tests that need sox are skipped without it, and a derived fixture runs the
 * form on a 176 by 220 screen.
 */
#include "app/explorer/PropertiesForm.h"
#include "tests/dialogs/DialogScreen.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"
#include "tests/skinner/EditionOnly.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

class PropertiesFormTest : public test::DialogScreen {
protected:
    explicit PropertiesFormTest(platform::ScreenMode mode = {})
        : DialogScreen(mode)
    {
    }

    // A mono 16-bit 8 kHz WAV file of the given sample frames, made by sox.
    std::u16string sox_wav(const std::string& name, int frames)
    {
        // The s suffix makes sox count the length in samples, so the file holds exactly that many
        // 2-byte frames.
        const std::string path = dir.file(name);
        const auto made = test::run_tool({ "sox", "-r", "8000", "-n", "-c", "1", "-b", "16", "-e", "signed", path,
            "synth", std::to_string(frames) + "s", "sine", "440" });
        EXPECT_EQ(made.exit_code, 0);
        return platform::from_utf8(path);
    }

    std::u16string size_shown(const std::u16string& path)
    {
        // Builds a form only to read its size frame, for paths of any size.
        PropertiesForm form(nullptr, settings, u"Properties", path);
        return frame_text(form, u"frmSize");
    }

    test::TempDir dir;
};

TEST_F(PropertiesFormTest, ShowsWhatTheReaderTells)
{
    ORVANTA_POCKET_PC_ONLY();
    if (!test::have_tool("sox"))
        GTEST_SKIP() << "sox is missing";
    // 1:01:02 of 8 kHz mono; the header's sizes are sox's own.
    const std::u16string path = sox_wav("long take.wav", 8000 * 3662);
    PropertiesForm form(nullptr, settings, u"Properties", path);
    run();
    EXPECT_EQ(frame_text(form, u"frmFileName"), u"long take.wav");
    EXPECT_EQ(frame_text(form, u"frmFormat"), u"PCM");
    EXPECT_EQ(frame_text(form, u"frmDuration"), u"01:01:02");
    EXPECT_EQ(frame_text(form, u"frmChannels"), u"1");
    EXPECT_EQ(frame_text(form, u"frmSampleRate"), u"8000");
    // Bitrate is rate × bits × channels: 8000 × 16 × 1 = 128000. The 58,592,000 sample bytes are
    // about 55.88 × 1048576, shown as 55,8M: a comma and one decimal, with the rest dropped, not
    // rounded.
    EXPECT_EQ(frame_text(form, u"frmBitRate"), u"128000");
    EXPECT_EQ(frame_text(form, u"frmBits"), u"16");
    EXPECT_EQ(frame_text(form, u"frmSize"), u"55,8M");
    EXPECT_TRUE(test::matches_screenshot(screen->shown(), "dialogs-properties"));
    tap_title_ok();
    form.do_modal();
    EXPECT_FALSE(screen->stalled()) << "OK closes the form";
}

// Wider samples play as 16 bits; the user is told the bits the file stores,
// beside the bitrate of the file.
TEST_F(PropertiesFormTest, TellsTheBitsTheFileStores)
{
    if (!test::have_tool("sox"))
        GTEST_SKIP() << "sox is missing";
    // Bitrate counts the bits stored per sample: 44100 × 32 × 2 = 2822400, 8000 × 24 = 192000, and
    // float samples count their 32 bits, 8000 × 32 = 256000.
    struct Case {
        const char* name;
        std::vector<std::string> format;
        const char16_t* bits;
        const char16_t* bitrate;
    } cases[] = {
        { "s32.wav", { "-r", "44100", "-c", "2", "-b", "32", "-e", "signed-integer" }, u"32", u"2822400" },
        { "s24.wav", { "-r", "8000", "-c", "1", "-b", "24", "-e", "signed-integer" }, u"24", u"192000" },
        { "f32.wav", { "-r", "8000", "-c", "1", "-b", "32", "-e", "floating-point" }, u"32", u"256000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> make { "sox", "-n" };
        make.insert(make.end(), c.format.begin(), c.format.end());
        const std::string path = dir.file(c.name);
        // The output path and synth arguments come after the format options, which set how sox
        // writes the file.
        for (const std::string& arg : { path, std::string("synth"), std::string("0.1"), std::string("sine"),
                 std::string("440") })
            make.push_back(arg);
        ASSERT_EQ(test::run_tool(make).exit_code, 0);
        PropertiesForm form(nullptr, settings, u"Properties", platform::from_utf8(path));
        EXPECT_EQ(frame_text(form, u"frmBits"), c.bits);
        EXPECT_EQ(frame_text(form, u"frmBitRate"), c.bitrate);
    }
}

TEST_F(PropertiesFormTest, SizesAsText)
{
    if (!test::have_tool("sox"))
        GTEST_SKIP() << "sox is missing";
    // 44 header bytes and the samples: 1536 bytes, and one and a half megabytes.
    EXPECT_EQ(size_shown(sox_wav("small.wav", 746)), u"1K");
    EXPECT_EQ(size_shown(sox_wav("middle.wav", 786410)), u"1,5M");
    // Beyond 4 GB the size is not cut to 32 bits (the file is sparse).
    const std::u16string huge = sox_wav("huge.wav", 8000);
    // 4831838208 bytes is 4608 × 1048576; cut to 32 bits it would leave 536870912 bytes, only 512
    // of those megabytes.
    std::filesystem::resize_file(platform::to_utf8(huge), 4831838208ull);
    EXPECT_EQ(size_shown(huge), u"4608,0M");
}

TEST_F(PropertiesFormTest, AFileNoReaderTakesShowsOnlyItsName)
{
    // Both an empty file and a text file keep their name, with every other frame empty.
    for (const char* contents : { "", "not a sound at all, just some text\n" }) {
        const std::u16string path = platform::from_utf8(dir.write("notes.wav", contents));
        PropertiesForm form(nullptr, settings, u"Properties", path);
        EXPECT_EQ(frame_text(form, u"frmFileName"), u"notes.wav");
        for (const char16_t* id : { u"frmFormat", u"frmDuration", u"frmChannels", u"frmSampleRate", u"frmBitRate",
                 u"frmBits", u"frmSize" })
            EXPECT_EQ(frame_text(form, id), u"") << platform::to_utf8(id);
    }
    // A path that does not exist still shows its name, with an empty size.
    PropertiesForm missing(nullptr, settings, u"Properties", platform::from_utf8(dir.file("gone.mp3")));
    EXPECT_EQ(frame_text(missing, u"frmFileName"), u"gone.mp3");
    EXPECT_EQ(frame_text(missing, u"frmSize"), u"");
}

TEST_F(PropertiesFormTest, AnMp3FromLame)
{
    const std::u16string path = platform::from_utf8(test::fixture("mp3/lame_mpeg1_stereo.mp3"));
    PropertiesForm form(nullptr, settings, u"Properties", path);
    EXPECT_EQ(frame_text(form, u"frmChannels"), u"2");
    EXPECT_EQ(frame_text(form, u"frmBits"), u"16");
    EXPECT_EQ(frame_text(form, u"frmSize"), u"11K");
    EXPECT_FALSE(frame_text(form, u"frmFormat").empty());
}

// The Smartphone's own small screen: a file's name has the width of the form, so a short one
// shows whole, and a long one keeps its start and its type around an ellipsis.
class SmallProperties : public PropertiesFormTest {
protected:
    // Runs the form on a 176 by 220 screen, the size in the screenshot's name.
    SmallProperties()
        : PropertiesFormTest({ { 176, 220 }, 96 })
    {
    }
};

TEST_F(SmallProperties, TheFileNameHasTheFormsWidth)
{
    ORVANTA_SMARTPHONE_ONLY();
    if (!test::have_tool("sox"))
        GTEST_SKIP() << "sox is missing";
    const std::u16string path = sox_wav("memo-one.wav", 8000);
    PropertiesForm form(nullptr, settings, u"Properties", path);
    run();
    const auto* name = dynamic_cast<const skinner::ControlFrame*>(form.get_control(u"frmFileName"));
    ASSERT_NE(name, nullptr);
    // The room is the frame's width less its borders on both sides; a short name must measure
    // narrower than that to show whole.
    const std::int32_t room = name->size().width - name->border_min().x - name->border_max().x;
    EXPECT_LT(skinner::Control::measure_text(name->font(), u"memo-one.wav").width, room);
    EXPECT_TRUE(test::matches_screenshot(screen->shown(), "smartphone-properties-176x220"));
}

}
