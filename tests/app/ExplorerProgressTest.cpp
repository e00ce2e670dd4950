// The explorer's long file operations on the main form's headless screen, in
// every edition: the progress form shows and moves while the work goes on, the
// input that comes meanwhile reaches it alone, and its cancel stops the work.
#include "app/explorer/PanelFileExplorer.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowManager.h"
#include "skinner/core/Form.h"
#include "skinner/core/FormImpl.h"
#include "skinner/skin/Edition.h"
#include "tests/app/AppScreen.h"
#include "tests/support/Screenshot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using test::u16;

skinner::Form* shown_form(std::u16string_view name)
{
    for (skinner::Form* form : skinner::Form::forms())
        if (form->name() == name && form->is_window_visible())
            return form;
    return nullptr;
}

std::unique_ptr<platform::Bitmap> copy_of(const platform::Bitmap& picture)
{
    auto copy = platform::Bitmap::create(picture.width(), picture.height());
    std::copy(picture.pixels().begin(), picture.pixels().end(), copy->pixels().begin());
    return copy;
}

// How the user stops the work, and in which editions that input exists.
struct CancelCase {
    const char* name;
    enum class Input { tap, key } input;
    std::uint32_t key;
    bool paste; // else a folder's delete
    bool touch_only; // a tap, or Return on the form's own button
    bool soft_keys_only;

    friend void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }
};

class ExplorerProgress : public test::AppScreen, public ::testing::WithParamInterface<CancelCase> {
protected:
    void SetUp() override
    {
        // The user goes on pressing while the work runs.
        screen->set_steps_during_work(true);
        fs::create_directories(folder);
        fs::create_directories(target);
        write_settings([&](Settings& s) { s.explorer_folder = u16(folder); });
    }

    // Delete: "many" with its files, after Yes. Paste: the copy of "large.wav" into "target".
    void start_the_work(bool paste)
    {
        if (paste) {
            std::ofstream(folder + "/large.wav", std::ios::binary) << std::string(2 << 20, 'x');
            screen->call([this] {
                PanelFileExplorer& explorer = main_form()->explorer();
                explorer.select_path(u16(folder + "/large.wav"));
                explorer.execute_command(u"Copy");
                explorer.change_folder(u16(target), false);
                explorer.execute_command(u"Paste");
            });
            return;
        }
        fs::create_directories(many);
        for (int i = 0; i < files; ++i)
            std::ofstream(many + "/" + std::to_string(100 + i) + ".wav") << "x";
        screen->call([this] {
            PanelFileExplorer& explorer = main_form()->explorer();
            explorer.select_path(u16(many));
            explorer.execute_command(u"Delete");
        });
        // The question's Yes, in its own loop.
        screen->call([] {
            skinner::Form* question = skinner::Form::current_modal();
            ASSERT_NE(question, nullptr);
            question->on_click(*question->get_control(u"btnYes"));
        });
    }

    // A look at the screen at each step of the work, the last one kept, with
    // what shows of the folder's temporary path left out.
    void look()
    {
        screen->call([this] {
            ++looks;
            skinner::Form* progress = shown_form(u"FileProgress");
            if (!progress)
                return;
            seen = copy_of(screen->shown());
            MainForm& form = *main_form();
            const skinner::Control* box = form.explorer().get_container()->get_control(u"cmbFolder");
            const platform::Point at = platform::client_to_screen(form.window().handle(), { box->position().x, box->position().y });
            platform::Rect path { at.x, at.y, at.x + box->size().width, at.y + box->size().height };
            path.bottom = std::min(path.bottom, platform::window_rect(progress->window().handle()).top);
            for (int y = path.top; y < path.bottom; ++y)
                std::fill(seen->row(y) + path.left, seen->row(y) + path.right, platform::Pixel(0xFFFFFF));
        });
    }

    void cancel(const CancelCase& c)
    {
        if (c.input == CancelCase::Input::key) {
            screen->key(c.key);
            return;
        }
        screen->call([this] {
            skinner::Form* progress = shown_form(u"FileProgress");
            ASSERT_NE(progress, nullptr);
            const skinner::Control* button = progress->get_control(u"btnCancel");
            const platform::Point at = platform::client_to_screen(progress->window().handle(),
                { button->position().x + button->size().width / 2, button->position().y + button->size().height / 2 });
            // Down and up at once, as a quick tap's come.
            platform::pen_down(at);
            platform::pen_up(at);
        });
    }

    static const char* edition()
    {
        return skinner::is_smartphone ? "smartphone" : skinner::uses_soft_keys ? "pocketpc-softkeys" : "pocketpc";
    }

    static constexpr int files = 40;
    const std::string folder = home.file("music");
    const std::string many = folder + "/many";
    const std::string target = home.file("target");
    int looks = 0;
    std::unique_ptr<platform::Bitmap> seen;
};

TEST_P(ExplorerProgress, ShowsWhileItWorksTakesTheKeysAndItsCancelStopsTheWork)
{
    const CancelCase& c = GetParam();
    if (c.touch_only && skinner::is_smartphone)
        GTEST_SKIP() << "no touch screen";
    if (c.soft_keys_only && !skinner::uses_soft_keys)
        GTEST_SKIP() << "no soft keys";

    start_the_work(c.paste);
    look();
    look();
    // Down on the main form would move the list's selection.
    screen->key(platform::vk::down);
    look();
    cancel(c);
    std::u16string shown_folder;
    std::u16string selection;
    bool progress_left = true;
    // Later than the steps of the work: it pumps on to its end once cancelled.
    inside_loop(
        [&](MainForm& form) {
            shown_folder = form.explorer().get_folder();
            selection = form.explorer().selection();
            progress_left = shown_form(u"FileProgress") != nullptr;
        },
        50);
    Startup::run(u"");
    EXPECT_FALSE(screen->stalled());

    ASSERT_NE(seen, nullptr) << "the progress form never showed in " << looks << " looks";
    EXPECT_FALSE(progress_left);
    if (c.paste) {
        EXPECT_FALSE(fs::exists(target + "/large.wav")) << "a cancelled copy leaves nothing behind";
        EXPECT_EQ(shown_folder, u16(target));
    } else {
        std::size_t left = 0;
        std::error_code error;
        for (auto entry = fs::directory_iterator(many, error); !error && entry != fs::directory_iterator();
             entry.increment(error))
            ++left;
        EXPECT_GT(left, 0u) << "the work went on to its end";
        EXPECT_LT(left, std::size_t(files)) << "the work had begun";
        EXPECT_EQ(shown_folder, u16(folder)) << "the keys went up a folder";
        EXPECT_EQ(selection, u16(many)) << "the keys moved the selection";
    }
    if (c.input == CancelCase::Input::key && c.key == platform::vk::escape && !c.paste) {
        EXPECT_TRUE(test::matches_screenshot(*seen, std::string("explorer-progress-") + edition()));
    }
}

const CancelCase cancel_cases[] = {
    { "EscapeOnADelete", CancelCase::Input::key, platform::vk::escape, false, false, false },
    { "EscapeOnAPaste", CancelCase::Input::key, platform::vk::escape, true, false, false },
    { "TapOnCancel", CancelCase::Input::tap, 0, false, true, false },
    { "ReturnOnCancel", CancelCase::Input::key, platform::vk::enter, true, true, false },
    { "RightSoftKey", CancelCase::Input::key, platform::vk::soft_2, false, false, true },
};

INSTANTIATE_TEST_SUITE_P(Inputs, ExplorerProgress, ::testing::ValuesIn(cancel_cases),
    [](const auto& info) { return std::string(info.param.name); });

}
