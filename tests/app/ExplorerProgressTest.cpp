// The explorer's long file operations on the main form's headless screen, in
// every edition: the progress form shows and moves while the work goes on, the
// input that comes meanwhile reaches it alone, and its cancel stops the work.
#include "app/explorer/ExplorerManager.h"
#include "app/explorer/PanelFileExplorer.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowManager.h"
#include "skinner/core/Form.h"
#include "skinner/core/FormImpl.h"
#include "tests/app/AppScreen.h"
#include "tests/support/Edition.h"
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

    // Delete: "many" with its files (each holding the text), after Yes. Paste:
    // the copy of "large.wav" into "target".
    void start_the_work(bool paste, const char* text = "x", int count = files)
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
        for (int i = 0; i < count; ++i)
            std::ofstream(many + "/" + std::to_string(100 + i) + ".wav") << text;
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
    // what shows of the folder's temporary path left out. A paint interval
    // passes before each, so the form shows the step it is at.
    void look()
    {
        screen->call([this] {
            ++looks;
            clock->advance(ExplorerManager::paint_interval_ms);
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
        return test::is_smartphone ? "smartphone" : test::uses_soft_keys ? "pocketpc-softkeys" : "pocketpc";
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
    if (c.touch_only && test::is_smartphone)
        GTEST_SKIP() << "no touch screen";
    if (c.soft_keys_only && !test::uses_soft_keys)
        GTEST_SKIP() << "no soft keys";

    start_the_work(c.paste);
    // The first looks come before the first file: as the form shows, and as
    // the count ends.
    look();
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

// The steps of a delete or a paste as they go, one at each poll of the work.
class ExplorerProgressSteps : public ExplorerProgress {
protected:
    // The entries the folder holds now.
    static std::size_t entries_in(const std::string& folder)
    {
        std::size_t count = 0;
        std::error_code error;
        for (auto entry = fs::directory_iterator(folder, error); !error && entry != fs::directory_iterator();
             entry.increment(error))
            ++count;
        return count;
    }
};

// Before the first file goes, the question is gone and the progress form is
// what the screen shows; and the total moves over empty files, at most once
// per paint interval of the program's clock.
TEST_F(ExplorerProgressSteps, TheFormShowsBeforeTheFirstFileAndItsTotalMovesOverEmptyFiles)
{
    start_the_work(false, "");
    bool first_step_seen = false;
    screen->call([&] {
        first_step_seen = true;
        EXPECT_EQ(entries_in(many), std::size_t(files)) << "a file went before the form showed";
        EXPECT_EQ(shown_form(u"ConfirmYesNo"), nullptr) << "the question is still up";
        skinner::Form* progress = shown_form(u"FileProgress");
        ASSERT_NE(progress, nullptr);
        const platform::Bitmap& drawn = platform::screen_bitmap();
        EXPECT_TRUE(std::equal(drawn.pixels().begin(), drawn.pixels().end(), screen->shown().pixels().begin()))
            << "what was drawn is not on the screen yet";
    });
    std::vector<double> totals;
    std::vector<std::size_t> left;
    // Each look lets a paint interval pass, so the form may show the next step.
    for (int i = 0; i < 12; ++i)
        screen->call([&] {
            skinner::Form* progress = shown_form(u"FileProgress");
            if (!progress)
                return;
            clock->advance(ExplorerManager::paint_interval_ms);
            auto* total = dynamic_cast<skinner::ControlProgress*>(progress->get_control(u"pbProgressTotal"));
            ASSERT_NE(total, nullptr);
            totals.push_back(total->value());
            left.push_back(entries_in(many));
        });
    close_main_form();
    Startup::run(u"");
    EXPECT_FALSE(screen->stalled());
    EXPECT_TRUE(first_step_seen);
    ASSERT_GE(totals.size(), 4u);
    EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
    EXPECT_GT(totals.back(), totals.front()) << "the total stood still over empty files";
    EXPECT_LT(left.back(), std::size_t(files)) << "the files were going";
    EXPECT_FALSE(fs::exists(many)) << "the delete ran to its end";
}

// A large folder takes a while to count before its first file goes: the input
// that comes meanwhile is taken, so the form repaints and its cancel stops the
// work before anything is deleted.
TEST_F(ExplorerProgressSteps, WhileALargeFolderIsCountedTheFormTakesInput)
{
    constexpr int large = 3000;
    start_the_work(false, "", large);
    constexpr int steps = 8;
    int before_first = 0;
    for (int i = 0; i < steps; ++i)
        screen->call([&] { before_first += shown_form(u"FileProgress") && entries_in(many) == std::size_t(large); });
    screen->key(platform::vk::escape);
    close_main_form();
    Startup::run(u"");
    EXPECT_FALSE(screen->stalled());
    EXPECT_EQ(before_first, steps) << "the input waited for the count's end";
    EXPECT_EQ(entries_in(many), std::size_t(large)) << "the cancel was not heard while the files were counted";
}

// A close of the program (the desktop's, as a termination signal's) during a
// delete or a paste stops the work at its next step, the unfinished copy
// removed, and the program ends through its loops as it does at rest.
class ExplorerCloseDuringWork : public ExplorerProgressSteps {
protected:
    void close_during(bool paste)
    {
        if (paste)
            start_the_work(true);
        else
            start_the_work(false, "");
        int steps = 0;
        for (int i = 0; i < 3; ++i)
            screen->call([&] { steps += shown_form(u"FileProgress") != nullptr; });
        screen->close_request();
        Startup::run(u"");
        EXPECT_FALSE(screen->stalled());
        EXPECT_EQ(steps, 3) << "the close came while the work went on";
        EXPECT_EQ(skinner::Form::current_modal(), nullptr) << "a loop still runs";
    }
};

TEST_F(ExplorerCloseDuringWork, APasteStopsAndLeavesNoUnfinishedCopy)
{
    close_during(true);
    EXPECT_FALSE(fs::exists(target + "/large.wav")) << "an unfinished copy under its name";
    EXPECT_EQ(entries_in(target), 0u) << "an unfinished copy under a temporary name";
}

TEST_F(ExplorerCloseDuringWork, ADeleteStops)
{
    close_during(false);
    EXPECT_GT(entries_in(many), 0u) << "the delete ran to its end";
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
