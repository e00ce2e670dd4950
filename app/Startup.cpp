#include "app/Startup.h"

#include "app/LanguageCheck.h"
#include "app/MainForm.h"
#include "app/NoticeBox.h"
#include "app/SettingsSkinStore.h"
#include "dialogs/CompletionDrain.h"
#include "liba/Path.h"
#include "model/Document.h"
#include "os/Application.h"
#include "os/FatalRescue.h"
#include "os/FileSystem.h"
#include "os/LanguageFile.h"
#include "os/Log.h"
#include "os/PathMacros.h"
#include "os/Registry.h"
#include "platform/core/EndRequest.h"
#include "platform/core/Resources.h"
#include "platform/core/Thread.h"
#include "platform/core/TimedStart.h"
#include "platform/core/Window.h"
#include "platform/ui/HotKeys.h"
#include "skinner/menus/MenuBarResources.h"
#include "skinner/skin/Properties.h"
#include "skinner/skin/ScreenMetrics.h"
#include "skinner/skin/SkinLayouts.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// A file named from the folder the program was started in, made absolute before it is handed
// to a running copy, whose folder is another. The switches name no file.
std::u16string absolute_command_line(std::u16string_view command_line)
{
    if (command_line == platform::timed_start_argument || command_line == u"-hide")
        return std::u16string(command_line);
    return os::absolute_path(command_line);
}

std::u16string fallback_skin()
{
    return liba::join_path(liba::join_path(os::skins_folder(), u"Default"), u"Default.skin");
}

// The main form's class answers a second launch, so other processes must find it.
void make_main_class_reachable(const os::Application& application)
{
    platform::register_window_class({ application.window_class_name(), {}, true,
        platform::cs::vertical_redraw | platform::cs::horizontal_redraw | platform::cs::double_clicks });
}

// Waits for the writer without a form, as a skin may be what failed, and gives up when it
// takes nothing for a while (a full disk): the process is ending.
class QuietDrain : public RecordingDrain {
public:
    void run_completion_form(audio::ActiveBuffer& buffer) override { wait(buffer); }

    void wait(audio::ActiveBuffer& buffer) override
    {
        CompletionDrain::poll_until_drained(buffer, stall_timeout_ms);
    }

private:
    static constexpr std::uint32_t stall_timeout_ms = 10000;
};

// A fatal error on the GUI thread (a skin found damaged by a form) first closes a running
// recording, so that its file is whole.
void rescue_recording_on_fatal_error(Document& document)
{
    const platform::ThreadId gui = platform::current_thread_id();
    os::set_fatal_error_rescue([&document, gui] {
        if (platform::current_thread_id() != gui || !document.is_recording())
            return;
        recording_drain_slot().install(std::make_unique<QuietDrain>());
        document.stop();
    });
}

// A box of the start, before the main form: the lock goes first, so a launch meanwhile hands
// its command line over to the channel, which the box's loop serves, rather than wait unseen.
void start_box(os::Application& application, std::u16string_view text)
{
    application.release_instance_lock();
    skinner::Form::message_box(nullptr, u"Warning", text);
}

std::u16string english_language_file()
{
    return liba::join_path(u"%app_path%", u"English.lng");
}

// A language file that serves: its path (empty when none does) and its table.
struct Language {
    std::u16string path;
    liba::StringTranslator table;
};

// The configured language, else English, as a skin falls back to the default one; none when
// neither serves. A language serves when it has every text of the program's own skins: one cut
// short, or of another kind, would show raw keys. Each file is read once, and the reading gives
// way to a termination signal (then none, and platform::end_requested()).
Language usable_language(const Settings& settings)
{
    const LanguageCheck check({ settings_skin_path(), dialogs_skin_path(), fallback_skin() });
    for (const std::u16string& path : { settings.language_file(), english_language_file() }) {
        Language language { path, {} };
        const bool read = os::load_language_file(language.table, path, platform::end_requested);
        if (platform::end_requested())
            return {};
        const std::u16string problem = read ? check.problem(language.table) : u"it cannot be read";
        if (problem.empty())
            return language;
        os::log() << u"Startup: the language file {" << path << u"} is damaged or missing: " << problem
                  << u"\n";
    }
    return {};
}

void run_main_form(Document& document, skinner::Properties& skin,
    const std::shared_ptr<const liba::StringTranslator>& language, std::u16string_view command_line,
    os::Application& application)
{
    skin.set_language(language);
    rescue_recording_on_fatal_error(document);
    auto form = std::make_unique<MainForm>(skin, u"Main");
    recording_drain_slot().install(std::make_unique<CompletionDrain>(get_settings_skin(), form.get()));
    const std::vector<std::u16string> handed_over = application.close_handover_channel();
    // The main form takes launches from here on: a box that the command line brings up (a
    // file that cannot be played) holds no launch up, which hands over and ends.
    application.release_instance_lock();
    if (command_line == platform::timed_start_argument) {
        form->on_copy_data(command_line);
    } else if (command_line != u"-hide" && !command_line.empty()) {
        form->explorer().select_path(std::u16string(command_line));
        form->explorer().play_selection();
    }
    // Before the form shows: a bare launch during the start asked for the window, not for
    // what a launch does while the window is in front.
    for (const std::u16string& line : handed_over)
        form->on_copy_data(line);
    if (command_line != u"-hide")
        form->show(true);
    document.notify(Document::Changes(true, true, true, true));
    form->do_modal();
    os::set_fatal_error_rescue(nullptr);
    // The form goes: a stop from here on waits under the wait cursor.
    recording_drain_slot().install(std::make_unique<CompletionDrain>(get_settings_skin(), nullptr));
}

// The default skin that does not serve the screen: one that loads and is a main skin lacks
// only a layout for it.
std::u16string main_skin_problem(skinner::Properties& fallback, skinner::Size screen)
{
    if (!fallback.check_version(Startup::skin_version, {}))
        return u"Skin not found or it is incompatible with this version of Orvanta";
    const std::u16string path = fallback_skin();
    return u"The skin has " + skinner::missing_layout_text(path, Startup::skin_version, u"Main", screen)
        + u": " + os::expand_path_macros(path);
}

int refuse_start(os::Application& application, std::u16string_view text)
{
    start_box(application, text);
    return Startup::failure_exit_code;
}

}

int Startup::run(std::u16string_view given_command_line)
{
    const std::u16string command_line = absolute_command_line(given_command_line);
    os::Application application(u"Orvanta");
    if (application.activate_previous_instance(command_line))
        return 0;
    // Every form is of the class, the first box included: launches find this copy from here on.
    make_main_class_reachable(application);
    application.open_handover_channel();
    os::log() << u"cmd_line[" << command_line << u"] \n";
    skinner::add_menu_bar_resources(platform::program_resources());
    // The shell's key list, which the settings size their key commands by.
    platform::seed_hardware_keys(os::registry_store());
    Document document;
    const skinner::Size screen = skinner::get_screen_size();
    // Every box from here on is the settings skin's error form: its texts come first.
    Language language = usable_language(document.get_settings());
    // A termination signal during the long read: nothing has shown, nothing to keep.
    if (platform::end_requested())
        return 0;
    // One table for the settings skin and the main skin.
    const auto table = std::make_shared<const liba::StringTranslator>(std::move(language.table));
    if (!language.path.empty())
        get_settings_skin().set_language(table);
    const std::u16string dialogs_problem = dialog_skin_problem(screen);
    if (!dialogs_problem.empty())
        return refuse_start(application, dialogs_problem);
    if (language.path.empty())
        return refuse_start(application,
            u"The language file is damaged or missing: " + os::expand_path_macros(english_language_file()));
    // What the document found as it loaded (a damaged settings file kept aside), in the words
    // of the language; a box of the start, so the lock goes first.
    tell_notices(document, [&application] { application.release_instance_lock(); });
    skinner::Properties skin(document.get_settings().skin, screen);
    if (!skinner::has_layout(skin, skin_version, screen, u"Main")) {
        skin.load_skin(fallback_skin(), screen);
        if (!skinner::has_layout(skin, skin_version, screen, u"Main"))
            return refuse_start(application, main_skin_problem(skin, screen));
    }
    run_main_form(document, skin, table, command_line, application);
    // The document saves the settings as it goes; a save that fails is told
    // here, where a box can still show.
    document.save_settings();
    tell_notices(document);
    return 0;
}
