#include "app/FormAbout.h"
#include "app/explorer/Id3TagForm.h"
#include "app/settings/SettingsForm.h"
#include "app/settings/SettingsSchedule.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Input.h"
#include "platform/ui/Font.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/ShellLook.h"
#include "platform/ui/WindowManager.h"
#include "skinner/core/FormImpl.h"
#include "skinner/core/MenuEntry.h"
#include "skinner/menus/MenuManagerImplPocket.h"
#include "skinner/menus/MenuManagerImplSmartphone.h"
#include "skinner/menus/SoftKeyMenu.h"
#include "skinner/widgets/buttons/ControlCheckBox.h"
#include "skinner/widgets/tabs/ControlTab.h"
#include "skinner/widgets/tabs/ControlTabElement.h"
#include "tests/app/SkinScreen.h"
#include "tests/skinner/EditionOnly.h"
#include "tests/support/Screenshot.h"

#include <functional>
#include <memory>

namespace {

std::string narrow(std::u16string_view text)
{
    return platform::to_utf8(text);
}

// The soft keys of the program's own skins in the editions that have them.
class SoftKeySkins : public test::SkinScreen {
protected:
    // The label of the form's left soft key, the first button of its bar.
    static std::u16string left_key(skinner::Form& form)
    {
        skinner::MenuManagerImpl* manager = form.window().menu_manager();
        platform::Window bar {};
        if (auto* smartphone = dynamic_cast<skinner::MenuManagerImplSmartphone*>(manager))
            bar = smartphone->bar();
        else if (auto* pocket = dynamic_cast<skinner::MenuManagerImplPocket*>(manager))
            bar = pocket->bar();
        const auto button = platform::toolbar_button(bar, 0);
        return button ? button->text : u"<no bar>";
    }

    static skinner::ControlCheckBox& check_box(SettingsForm& form, std::u16string_view id)
    {
        auto* found = dynamic_cast<skinner::ControlCheckBox*>(
            form.tab().pages()[0]->get_container()->get_control(id));
        if (!found)
            throw std::runtime_error("no check box " + narrow(id));
        return *found;
    }

    // The recording page's check boxes in the order of the right soft key's menu.
    static std::vector<std::u16string> check_box_rows(SettingsForm& form, const liba::StringTranslator& texts)
    {
        skinner::MenuEntry right(u"#FakeIdSoft2#", u"");
        skinner::SoftKeyMenu::fill_right(form.menu_items(), texts, right);
        std::vector<std::u16string> rows;
        for (const skinner::MenuEntry& entry : right.children)
            if (entry.id.starts_with(u"chk"))
                rows.push_back(entry.id);
        return rows;
    }
};

TEST_P(SoftKeySkins, TheLeftKeyShowsTheTextOfTheFormsOk)
{
    if (!test::uses_soft_keys)
        GTEST_SKIP() << "the editions with soft keys";
    skinner::Properties settings_skin;
    load(settings_skin, "skins/settings/settings.skin");
    skinner::Properties dialogs_skin;
    load(dialogs_skin, "skins/settings/dialogs.skin");
    Settings settings;

    struct Case {
        const char* name;
        std::function<std::unique_ptr<skinner::Form>()> open;
    };

    const Case cases[] = {
        { "settings", [&] { return std::make_unique<SettingsForm>(nullptr, settings_skin, settings); } },
        { "about", [&] { return std::make_unique<FormAbout>(nullptr, dialogs_skin, u"Orvanta", u"About"); } },
        { "tag", [&] { return std::make_unique<Id3TagForm>(nullptr, settings_skin); } },
    };
    for (const Case& c : cases) {
        std::unique_ptr<skinner::Form> form = c.open();
        std::u16string label;
        screen->call([&] {
            label = left_key(*form);
            form->close();
        });
        form->do_modal();
        EXPECT_EQ(narrow(label), "OK") << c.name;
    }
}

// The about form's right key, its link to the web site, shows its label whole beside "OK" on
// every screen, the Smartphone's narrowest too, rather than the label's end.
TEST_P(SoftKeySkins, TheAboutFormsLinkKeyShowsItsLabelWhole)
{
    ORVANTA_SMARTPHONE_ONLY();
    skinner::Properties dialogs_skin;
    load(dialogs_skin, "skins/settings/dialogs.skin");
    FormAbout form(nullptr, dialogs_skin, u"Orvanta", u"About");
    std::u16string label;
    std::int32_t room = 0;
    screen->call([&] {
        auto* manager = dynamic_cast<skinner::MenuManagerImplSmartphone*>(form.window().menu_manager());
        ASSERT_NE(manager, nullptr);
        const auto right = platform::toolbar_button(manager->bar(), 1);
        ASSERT_TRUE(right);
        label = right->text;
        room = platform::toolbar_item_rect(manager->bar(), 1)->width() - 2 * platform::look::scaled(6);
        form.close();
    });
    form.do_modal();
    EXPECT_EQ(narrow(label), "Visit the web site");
    EXPECT_GE(room, platform::look::font().width(label));
}

// The check boxes of a settings page stand on the Smartphone's right soft key in the order of
// the skin, whichever page was shown before: the same keys toggle the same option.
TEST_P(SoftKeySkins, SettingsCheckBoxRowsKeepTheSkinsOrderAfterAnotherPage)
{
    ORVANTA_SMARTPHONE_ONLY();
    skinner::Properties skin;
    load(skin, "skins/settings/settings.skin");
    Settings settings;
    SettingsForm form(nullptr, skin, settings);
    form.show(true);
    const std::vector<std::u16string> skin_order { u"chkDefaultDir", u"chkCreateDateFolder",
        u"chkIncludeDate" };
    std::vector<std::u16string> first_visit, after_playback;
    const bool default_dir = check_box(form, u"chkDefaultDir").is_checked();
    const bool include_date = check_box(form, u"chkIncludeDate").is_checked();
    screen->call([&] {
        first_visit = check_box_rows(form, skin.translator());
        form.tab().on_command(form.tab().pages()[1]->id());
        form.tab().on_command(form.tab().pages()[0]->id());
        after_playback = check_box_rows(form, skin.translator());
    });
    // The first row of the right key's menu, on which it opens.
    screen->key(platform::vk::soft_2);
    screen->key(platform::vk::enter);
    screen->call([&] { form.close(); });
    form.do_modal();
    EXPECT_EQ(first_visit, skin_order);
    EXPECT_EQ(after_playback, skin_order);
    EXPECT_NE(check_box(form, u"chkDefaultDir").is_checked(), default_dir)
        << "the first row toggles the first box";
    EXPECT_EQ(check_box(form, u"chkIncludeDate").is_checked(), include_date);
}

// The Smartphone's settings and their menu, the page filled without gaps.
TEST_P(SoftKeySkins, SmartphoneSettingsAndTheirMenu)
{
    ORVANTA_SMARTPHONE_ONLY();
    skinner::Properties skin;
    load(skin, "skins/settings/settings.skin");
    Settings settings;
    settings.folder = u"/";
    SettingsForm form(nullptr, skin, settings);
    form.show(true);
    const std::string name = "smartphone-settings-" + test::screen_name(GetParam());
    screen->call([&] { EXPECT_TRUE(test::matches_screenshot(screen->shown(), name)); });
    screen->key(platform::vk::soft_2);
    screen->call([&] { EXPECT_TRUE(test::matches_screenshot(screen->shown(), name + "-menu")); });
    screen->key(platform::vk::escape);
    screen->call([&] { form.close(); });
    form.do_modal();
}

// The Smartphone's schedule: its grid takes the page's width (its buttons are soft keys), the
// begin and the end share it, and a date too wide for its column ends in an ellipsis there
// with a gap before the next one, so a row does not read as one range.
TEST_P(SoftKeySkins, SmartphoneScheduleShowsBeginAndEndApart)
{
    ORVANTA_SMARTPHONE_ONLY();
    skinner::Properties skin;
    load(skin, "skins/settings/settings.skin");
    Settings settings;
    settings.folder = u"/";
    // Periods whose dates are as wide as dates get, and ones whose shortened begin would
    // end just at its column's edge ("10:15,  12/13…").
    struct Periods {
        int first_day, last_day; // of December 2028
        int begin_hour, begin_minute, end_hour, end_minute;
    };
    for (const Periods& p : { Periods { 20, 27, 23, 8, 23, 58 }, Periods { 13, 16, 10, 15, 11, 15 } }) {
        for (int day = p.first_day; day <= p.last_day; ++day) {
            liba::DateTime begin, end;
            begin.set_date(2028, 12, day);
            begin.set_time(p.begin_hour, p.begin_minute, 0);
            end.set_date(2028, 12, day);
            end.set_time(p.end_hour, p.end_minute, 0);
            ASSERT_GE(settings.schedule.insert(ScheduleTask(begin, end)), 0);
        }
    }
    SettingsForm form(nullptr, skin, settings);
    form.show(true);
    skinner::ControlTabElement& page = *form.tab().pages()[3];
    auto* grid = dynamic_cast<SettingsSchedule::ControlGridSchdule*>(page.get_container()->get_control(u"grdSchedule"));
    ASSERT_NE(grid, nullptr);
    std::vector<std::int32_t> bounds;
    skinner::Size grid_size {}, page_size {};
    screen->call([&] {
        form.tab().on_command(page.id());
        grid->select_only(1);
    });
    // Between the columns' texts, in every row shown, only the row's own fill.
    std::vector<std::string> touching;
    std::int32_t gap = 0;
    screen->call([&] {
        bounds = grid->column_boundaries();
        grid_size = grid->size();
        page_size = page.size();
        EXPECT_TRUE(test::matches_screenshot(screen->shown(), "smartphone-schedule-" + test::screen_name(GetParam())));
        const skinner::Point low = grid->get_border_min(), high = grid->get_border_max();
        gap = high.x + low.x;
        for (std::int32_t row = 0; row < grid->get_item_count(); ++row) {
            skinner::Size cell;
            const skinner::Point end = grid->get_cell_rect(1, row, cell);
            if (cell.height <= 0)
                continue;
            const platform::Point at = platform::client_to_screen(form.window().handle(), end);
            const platform::ColorRef fill = screen->pixel({ at.x - high.x, at.y + low.y });
            for (std::int32_t x = at.x - high.x; x < at.x + low.x; ++x)
                for (std::int32_t y = at.y + low.y; y < at.y + cell.height - high.y; ++y)
                    if (screen->pixel({ x, y }) != fill) {
                        touching.push_back("row " + std::to_string(row) + " at x " + std::to_string(x));
                        x = at.x + low.x;
                        break;
                    }
        }
        form.close();
    });
    form.do_modal();
    EXPECT_EQ(grid_size.width, page_size.width - 8) << "the page's width but its margins";
    ASSERT_EQ(bounds.size(), 3u);
    const std::int32_t begin = bounds[1] - bounds[0], end = bounds[2] - bounds[1];
    EXPECT_LE(std::abs(begin - end), 10) << "the columns share the grid: " << begin << " and " << end;
    EXPECT_GE(gap, 4) << "the pixels between a begin's text and its end's";
    EXPECT_TRUE(touching.empty()) << "the begin's text reaches the end's: " << ::testing::PrintToString(touching);
}

INSTANTIATE_TEST_SUITE_P(Screens, SoftKeySkins, ::testing::ValuesIn(test::edition_screens()),
    [](const auto& info) { return test::screen_name(info.param); });

}
