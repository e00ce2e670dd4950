#include "app/settings/SettingsForm.h"
#include "app/settings/SettingsSchedule.h"
#include "liba/Path.h"
#include "model/Document.h"
#include "os/PathMacros.h"
#include "platform/core/Message.h"
#include "platform/core/MessageQueue.h"
#include "tests/app/AppScreen.h"

namespace {

using test::u16;

class SettingsCommand : public test::AppScreen {
protected:
    // A control of the schedule page.
    static skinner::Control& schedule_control(SettingsForm& form, std::u16string_view id)
    {
        skinner::Control* found = form.tab().pages()[3]->get_container()->get_control(id);
        EXPECT_NE(found, nullptr) << platform::to_utf8(id);
        return *found;
    }

    // A tap on a control of the schedule page.
    void tap(SettingsForm& form, std::u16string_view id)
    {
        const skinner::Control& control = schedule_control(form, id);
        screen->tap(platform::client_to_screen(form.window().handle(),
            { control.position().x + control.size().width / 2,
                control.position().y + control.size().height / 2 }));
    }

    // What the user does in the settings form, run inside its loop; the form then closes.
    void in_settings_form(const std::function<void(SettingsForm&)>& change)
    {
        screen->call([change] {
            auto* form = dynamic_cast<SettingsForm*>(skinner::Form::current_modal());
            ASSERT_NE(form, nullptr) << "the settings form runs";
            change(*form);
            form->close();
        });
    }
};

TEST_F(SettingsCommand, TheDocumentTakesWhatTheDialogLeftAndSavesIt)
{
    bool ran = false;
    inside_loop([&](MainForm& form) {
        in_settings_form([](SettingsForm& settings) {
            auto* mode = dynamic_cast<skinner::ControlComboBoxStringReadonly*>(
                settings.tab().pages()[1]->get_container()->get_control(u"cbMode"));
            ASSERT_NE(mode, nullptr);
            mode->set_current(4);
        });
        form.execute_command(u"Settings");
        EXPECT_EQ(Document::instance()->get_play_mode(), PlayMode::PlaylistShuffle);
        ran = true;
        // The loop's own close step was taken up by the settings form's loop.
        form.close();
    });
    Startup::run(u"");
    EXPECT_TRUE(ran);
    Settings saved;
    saved.load(Settings::file_path());
    EXPECT_EQ(saved.play_mode, PlayMode::PlaylistShuffle);
}

// A second launch hands a file over while the settings are open: the explorer goes to its
// folder. OK on the settings takes what the user changed in them, and leaves the explorer's
// folder where the hand-over took it rather than where it was when they opened.
TEST_F(SettingsCommand, AFolderAHandOverChangedWhileTheSettingsAreOpenStays)
{
    std::filesystem::create_directories(home.file("other"));
    const std::string wav = make_wav("other/tone.wav", 1.0);
    write_settings([this](Settings& s) { s.explorer_folder = u16(home.path()); });
    std::u16string folder_while_open;
    std::u16string folder;
    std::u16string shown;
    PlayMode mode = PlayMode::SingleOnce;
    inside_loop([&](MainForm& form) {
        in_settings_form([&](SettingsForm& settings) {
            form.on_copy_data(u16(wav));
            folder_while_open = Document::instance()->get_settings().explorer_folder;
            auto* mode_box = dynamic_cast<skinner::ControlComboBoxStringReadonly*>(
                settings.tab().pages()[1]->get_container()->get_control(u"cbMode"));
            ASSERT_NE(mode_box, nullptr);
            mode_box->set_current(4);
        });
        form.execute_command(u"Settings");
        folder = Document::instance()->get_settings().explorer_folder;
        mode = Document::instance()->get_play_mode();
        shown = form.explorer().get_folder();
        form.close();
    });
    Startup::run(u"");
    const std::u16string other = u16(home.file("other"));
    EXPECT_EQ(liba::remove_trailing_separator(folder_while_open), other) << "the hand-over went elsewhere";
    EXPECT_EQ(folder, folder_while_open) << "OK put the folder back";
    EXPECT_EQ(shown, folder);
    EXPECT_EQ(mode, PlayMode::PlaylistShuffle) << "what the user changed";
    Settings saved;
    saved.load(Settings::file_path());
    EXPECT_EQ(saved.explorer_folder, folder);
    EXPECT_EQ(saved.play_mode, PlayMode::PlaylistShuffle);
}

liba::DateTime at(int hour, int minute, int second = 0)
{
    liba::DateTime time;
    time.set_date(2026, 3, 11);
    time.set_time(hour, minute, second);
    return time;
}

platform::FileTime file_time(const liba::DateTime& time)
{
    platform::FileTime result {};
    EXPECT_TRUE(platform::system_time_to_file_time(time.system_time(), result));
    return result;
}

// A period added on the schedule page that has begun by the time the settings close (the
// user took a minute over them) records at once, as its timed start would have, had it been
// there: the period leaves the schedule and the recording stops at its end. Nothing waits for
// a timed start that has passed.
TEST_F(SettingsCommand, APeriodThatHasBegunRecordsWhenTheSettingsClose)
{
    write_settings([this](Settings& s) {
        s.folder = u16(home.path());
        s.codec = u"PCM";
        s.samples = 8000;
    });
    clock->set_local_time(file_time(at(9, 15)));
    auto* settings_form = static_cast<SettingsForm*>(nullptr);
    int periods_added = -1;
    bool recording = false;
    std::u16string file;
    std::u16string selected;
    int left_in_schedule = -1;
    inside_loop([&](MainForm& form) {
        // The pickers start at now: an hour on from it is typed into the end's time.
        screen->call([&] {
            settings_form = dynamic_cast<SettingsForm*>(skinner::Form::current_modal());
            ASSERT_NE(settings_form, nullptr) << "the settings form runs";
            settings_form->tab().pages()[3]->set_visible(true);
            platform::set_focus(
                dynamic_cast<skinner::ControlCalendar&>(schedule_control(*settings_form, u"calTimeEnd"))
                    .native_window());
            screen->key('1').key('0');
            screen->call([&] {
                tap(*settings_form, u"btnAdd");
                screen->call([&] {
                    periods_added = settings_form->schedule_page().schedule().size();
                    // A minute on, the form closes.
                    clock->set_local_time(file_time(at(9, 16)));
                    platform::post_message(settings_form->window().handle(), platform::msg::close, 0, 0);
                });
            });
        });
        form.execute_command(u"Settings");
        Document& document = *Document::instance();
        recording = document.is_recording();
        file = document.get_record_file();
        selected = form.explorer().selection();
        left_in_schedule = document.get_settings().schedule.size();
        // Past its end, the next tick stops it.
        clock->set_local_time(file_time(at(10, 15, 1)));
        close_when([] { return !Document::instance()->is_recording(); });
    });
    Startup::run(u"");
    EXPECT_EQ(periods_added, 1);
    EXPECT_TRUE(recording);
    EXPECT_EQ(liba::remove_trailing_separator(liba::get_parent_directory(file)), u16(home.path()));
    EXPECT_EQ(selected, file) << "the explorer shows the recording";
    EXPECT_EQ(left_in_schedule, 0);
    EXPECT_TRUE(box->shown.empty());
    Settings saved;
    saved.load(Settings::file_path());
    EXPECT_TRUE(saved.schedule.empty()) << "no period is left to wait for";
    for (const auto& call : timed_start->calls())
        EXPECT_FALSE(call.time.has_value()) << "no timed start waits";
}

// A period added on the schedule page that has ended by the time the settings close (the user
// took long over them) would never record, and would stay listed: it is not kept, and no
// timed start waits for it.
TEST_F(SettingsCommand, APeriodThatEndedWhileTheSettingsWereOpenIsNotKept)
{
    write_settings([this](Settings& s) { s.folder = u16(home.path()); });
    clock->set_local_time(file_time(at(9, 59)));
    int periods_added = -1;
    int left_in_schedule = -1;
    bool recording = true;
    inside_loop([&](MainForm& form) {
        screen->call([&] {
            auto* settings_form = dynamic_cast<SettingsForm*>(skinner::Form::current_modal());
            ASSERT_NE(settings_form, nullptr) << "the settings form runs";
            settings_form->tab().pages()[3]->set_visible(true);
            const auto pick = [&](std::u16string_view id, const liba::DateTime& time) {
                dynamic_cast<skinner::ControlCalendar&>(schedule_control(*settings_form, id)).set_time(time);
            };
            pick(u"calDateBegin", at(10, 0));
            pick(u"calTimeBegin", at(10, 0));
            pick(u"calDateEnd", at(10, 1));
            pick(u"calTimeEnd", at(10, 1));
            tap(*settings_form, u"btnAdd");
            screen->call([&, settings_form] {
                periods_added = settings_form->schedule_page().schedule().size();
                clock->set_local_time(file_time(at(10, 2)));
                platform::post_message(settings_form->window().handle(), platform::msg::close, 0, 0);
            });
        });
        form.execute_command(u"Settings");
        recording = Document::instance()->is_recording();
        left_in_schedule = Document::instance()->get_settings().schedule.size();
        // The loop's own close step was taken up by the settings form's loop.
        form.close();
    });
    Startup::run(u"");
    EXPECT_EQ(periods_added, 1);
    EXPECT_EQ(left_in_schedule, 0);
    EXPECT_FALSE(recording);
    Settings saved;
    saved.load(Settings::file_path());
    EXPECT_TRUE(saved.schedule.empty());
    const std::u16string program = os::expand_path_macros(u"%app_full_name%");
    EXPECT_FALSE(timed_start->pending(program)) << "a timed start waits";
}

// The timed start of a period comes while the settings are open (its program hands
// "AppRunAtTime" over), and the period records and leaves the schedule for good. Closing the
// settings does not put it back from the copy they edited, so once the user has stopped that
// recording, closing the settings again inside the period records no more.
TEST_F(SettingsCommand, ATimedStartWhileTheSettingsAreOpenRecordsItsPeriodOnce)
{
    write_settings([this](Settings& s) {
        s.folder = u16(home.path());
        s.codec = u"PCM";
        s.samples = 8000;
        s.schedule.insert(ScheduleTask(at(10, 0), at(11, 0)));
        s.schedule.insert(ScheduleTask(at(12, 0), at(13, 0)));
    });
    clock->set_local_time(file_time(at(9, 59)));
    bool recording_while_open = false;
    bool recording = false;
    bool recording_again = true;
    int left_in_schedule = -1;
    inside_loop([&](MainForm& form) {
        screen->call([&] {
            clock->set_local_time(file_time(at(10, 0)));
            form.on_copy_data(u"AppRunAtTime");
            recording_while_open = Document::instance()->is_recording();
            skinner::Form::current_modal()->close();
        });
        form.execute_command(u"Settings");
        Document& document = *Document::instance();
        recording = document.is_recording();
        left_in_schedule = document.get_settings().schedule.size();
        form.execute_command(u"Stop");
        // Inside the period still, the settings open and close again.
        clock->set_local_time(file_time(at(10, 1)));
        in_settings_form([](SettingsForm&) {});
        form.execute_command(u"Settings");
        recording_again = document.is_recording();
        // The loop's own close step was taken up by the first settings form's loop.
        form.close();
    });
    Startup::run(u"");
    EXPECT_TRUE(recording_while_open) << "the period does not record";
    EXPECT_TRUE(recording) << "closing the settings stopped it";
    EXPECT_EQ(left_in_schedule, 1) << "the recorded period is back on the schedule";
    EXPECT_FALSE(recording_again) << "the stopped period records again";
    EXPECT_TRUE(std::filesystem::exists(home.file("1.wav")));
    EXPECT_FALSE(std::filesystem::exists(home.file("2.wav")));
    Settings saved;
    saved.load(Settings::file_path());
    ASSERT_EQ(saved.schedule.size(), 1);
    EXPECT_EQ(saved.schedule[0].begin.hour(), 12);
}
}
