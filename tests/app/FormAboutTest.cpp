/*
 * Tests the About dialog: no logo without a portal file, the choice between a portal's middle and
 * small logo by whether it fits, links handing their address to the desktop opener as one
 * argument, and a message box when no opener exists. The fixture points ORVANTA_APP_PATH at a
 * temporary folder and ORVANTA_ARGV_LOG at a file in it. It swaps the desktop opener for a
 * recorder whose arguments opened() reads back. Each test calls load_store before constructing a
 * FormAbout, since the form reads its texts from dialogs_store.
 */
#include "app/FormAbout.h"
#include "platform/core/Launcher.h"
#include "platform/core/MessageBox.h"
#include "tests/dialogs/DialogScreen.h"
#include "tests/support/ArgvLog.h"
#include "tests/support/BuildPath.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"
#include "tests/skinner/EditionOnly.h"

#include <filesystem>
#include <optional>

namespace {

class FormAboutTest : public test::DialogScreen {
protected:
    FormAboutTest()
    {
        // Logos are written into "fun" under the temporary app folder, so it must exist before
        // picture() runs.
        std::filesystem::create_directory(app.file("fun"));
        platform::set_desktop_opener(platform::from_utf8(ORVANTA_ARGV_RECORDER));
    }
    // Restores the usual opener so the recorder does not outlive this fixture.
    ~FormAboutTest() override { platform::set_desktop_opener(u"xdg-open"); }

    // The dialogs skin with the English texts and the test's own portal keys.
    void load_store(const std::string& extra_texts = {})
    {
        // The language file is the English one with the test's "key value" lines appended, so a
        // test's keys sit beside every ordinary text.
        const std::string english = test::read_file(platform::to_utf8(test::program_file("English.lng")));
        app.write("Test.lng", english + extra_texts);
        dialogs_store.load_skin_and_language(test::program_file("skins/settings/dialogs.skin"),
            platform::from_utf8(app.file("Test.lng")), { 240, 320 });
    }

    void picture(const std::string& name, int width, int height)
    {
        // A solid one-colour PNG of exactly width x height; only its size matters to the logo
        // choice.
        const auto made = test::run_tool({ "convert", "-size", std::to_string(width) + "x" + std::to_string(height),
            "xc:#D04020", "PNG24:" + app.file("fun/" + name + ".png") });
        // A failed ASSERT here ends only this helper, not the calling test.
        ASSERT_EQ(made.exit_code, 0);
    }

    std::optional<skinner::Size> logo_shown(const FormAbout& form)
    {
        auto* logo = dynamic_cast<const skinner::ControlPicture*>(form.get_control(u"frmLOGO"));
        auto* link = form.get_control(u"btnLOGO");
        // The logo picture and its link button must be shown or hidden together.
        EXPECT_EQ(logo->is_visible(), link->is_visible());
        if (!logo->is_visible())
            return std::nullopt;
        return logo->picture().get_size();
    }

    // What the desktop's opener was given, each argument as it stood.
    std::vector<std::string> opened()
    {
        const std::string log = app.file("argv");
        std::vector<std::string> args = test::recorded_arguments(log);
        // Removing the log means the next call reports only the next opening, not both.
        std::filesystem::remove(log);
        return args;
    }

    test::TempDir app;
    // Members initialise in declaration order, so app's folder exists before these overrides read
    // its path.
    test::EnvironmentOverride app_path { "ORVANTA_APP_PATH", app.path().c_str() };
    test::EnvironmentOverride argv_log { "ORVANTA_ARGV_LOG", app.file("argv").c_str() };
    skinner::Properties dialogs_store;
};

// No portal.txt is written, so the portal name stays empty and no logo is offered.
TEST_F(FormAboutTest, WithoutPortalFileNoLogoIsShown)
{
    ORVANTA_POCKET_PC_ONLY();
    load_store();
    FormAbout form(nullptr, dialogs_store, u"Qiro Orvanta v1.8", u"About");
    run();
    EXPECT_EQ(form.portal(), u"");
    EXPECT_EQ(frame_text(form, u"frmProduct"), u"Qiro Orvanta v1.8");
    EXPECT_EQ(logo_shown(form), std::nullopt);
    tap_title_ok();
    form.do_modal();
    EXPECT_FALSE(screen->stalled()) << "OK closes the form";
}

TEST_F(FormAboutTest, TheMiddleLogoOnlyWhenItFits)
{
    if (!test::have_tool("convert"))
        GTEST_SKIP() << "ImageMagick is missing";
    // portal.txt names the portal Acme; the Acme_LOGO_S and Acme_LOGO_M texts name its small and
    // middle pictures.
    app.write("portal.txt", "Portal Acme\n");
    load_store("Acme_LOGO_S acme_s\nAcme_LOGO_M acme_m\n");
    struct Case {
        std::optional<skinner::Size> small, middle, shown;
    };
    // "frmLOGO" is 100 x 60.
    const Case cases[] = {
        { skinner::Size { 40, 20 }, skinner::Size { 100, 60 }, skinner::Size { 100, 60 } },
        { skinner::Size { 40, 20 }, skinner::Size { 101, 30 }, skinner::Size { 40, 20 } },
        { skinner::Size { 40, 20 }, skinner::Size { 50, 61 }, skinner::Size { 40, 20 } },
        { skinner::Size { 150, 90 }, skinner::Size { 120, 70 }, skinner::Size { 150, 90 } },
        { std::nullopt, skinner::Size { 90, 50 }, skinner::Size { 90, 50 } },
        { std::nullopt, skinner::Size { 200, 50 }, std::nullopt },
        { std::nullopt, std::nullopt, std::nullopt },
    };
    // For example, case 1's 101 x 30 middle logo is one pixel too wide, so the 40 x 20 small one
    // shows. In case 3 the 150 x 90 small logo shows though larger than the frame. In case 5, with
    // no small logo, a middle one too wide leaves nothing.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        // Fresh names each time: the program-wide picture cache keeps what it loaded.
        const std::string suffix = std::to_string(index++);
        // Clears the pictures of earlier cases so only this case's files can be found.
        std::filesystem::remove_all(app.file("fun"));
        std::filesystem::create_directory(app.file("fun"));
        load_store("Acme_LOGO_S acme_s" + suffix + "\nAcme_LOGO_M acme_m" + suffix + "\n");
        if (c.small)
            picture("acme_s" + suffix, c.small->width, c.small->height);
        if (c.middle)
            picture("acme_m" + suffix, c.middle->width, c.middle->height);
        FormAbout form(nullptr, dialogs_store, u"product", u"About");
        EXPECT_EQ(form.portal(), u"Acme");
        EXPECT_EQ(logo_shown(form), c.shown);
    }
}

TEST_F(FormAboutTest, LinksOpenTheirAddressesAsOneArgument)
{
    ORVANTA_POCKET_PC_ONLY();
    if (!test::have_tool("convert"))
        GTEST_SKIP() << "ImageMagick is missing";
    app.write("portal.txt", "Portal Acme\n");
    // Spaces and shell characters must reach the opener unchanged as a single argument.
    const std::string hostile = "https://acme.example/a b?x=1;rm -rf ~ `id` $HOME";
    load_store("Acme_LOGO_S acme_link\nAcme_LOGO_URL " + hostile + "\nQiro_URL https://maker.example/\n");
    picture("acme_link", 60, 40);
    FormAbout form(nullptr, dialogs_store, u"Qiro Orvanta v1.8", u"About");
    run();
    EXPECT_TRUE(test::matches_screenshot(screen->shown(), "dialogs-about"));
    tap(form, u"btnLOGO");
    run();
    // One element equal to the whole address: nothing split, quoted or expanded.
    EXPECT_EQ(opened(), std::vector<std::string> { hostile });
    tap(form, u"btnQiro");
    run();
    EXPECT_EQ(opened(), std::vector<std::string> { "https://maker.example/" });
}

// What the program's message box was asked to show.
struct TextsSeen final : platform::MessageBox {
    void show(std::u16string_view text, std::u16string_view caption) override
    {
        // Kept as caption then text, in the order the boxes were asked for.
        shown.emplace_back(std::u16string(caption), std::u16string(text));
    }

    std::vector<std::pair<std::u16string, std::u16string>> shown;
};

TEST_F(FormAboutTest, WithoutADesktopOpenerTheWebSiteSaysSo)
{
    ORVANTA_POCKET_PC_ONLY();
    // TextsSeen stands in the message box slot while box lives, catching what the form would show.
    platform::ScopedService<platform::MessageBox, TextsSeen> box { platform::message_box_slot() };
    load_store("Qiro_URL https://maker.example/\n");
    // A program that does not exist, so opening the web site fails and the form reports it in a
    // box.
    platform::set_desktop_opener(u"orvanta-test-no-such-opener");
    FormAbout form(nullptr, dialogs_store, u"Qiro Orvanta v1.8", u"About");
    run();
    tap(form, u"btnQiro");
    run();
    ASSERT_EQ(box->shown.size(), 1u);
    EXPECT_EQ(box->shown[0].first, u"Visit the web site");
    EXPECT_EQ(box->shown[0].second, u"No program is installed to open web pages and documents.");
}

}
