#include "app/FormAbout.h"
#include "app/explorer/BeamForm.h"
#include "app/explorer/BookmarksForm.h"
#include "app/explorer/ConfirmForm.h"
#include "app/explorer/ConvertForm.h"
#include "app/explorer/FileProgressForm.h"
#include "app/explorer/Id3TagForm.h"
#include "app/explorer/PropertiesForm.h"
#include "app/explorer/SelectFileForm.h"
#include "app/explorer/SelectFolderForm.h"
#include "app/settings/SettingsForm.h"
#include "audio/Id3Tag.h"
#include "audio/chains/PlayChain.h"
#include "audio/readers/FileReader.h"
#include "dialogs/ErrorForm.h"
#include "model/PlayChainFactory.h"
#include "model/RangeMarkList.h"
#include "model/Settings.h"
#include "os/Registry.h"
#include "platform/core/Resources.h"
#include "platform/ui/Input.h"
#include "platform/ui/MenuBar.h"
#include "skinner/core/FormImpl.h"
#include "skinner/core/FormsDisabler.h"
#include "skinner/core/MenuEntry.h"
#include "skinner/core/MessageLoop.h"
#include "skinner/menus/MenuBarResources.h"
#include "skinner/menus/MenuManagerImplPocket.h"
#include "skinner/menus/MenuManagerImplSmartphone.h"
#include "skinner/menus/SoftKeyMenu.h"
#include "skinner/widgets/buttons/ControlButtonBase.h"
#include "tests/dialogs/DialogScreen.h"
#include "tests/support/Edition.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using skinner::Form;
using skinner::MenuEntry;

std::string narrow(std::u16string_view text)
{
    return platform::to_utf8(text);
}

// One answer of a form: its button, what the form makes of it, and whether
// the Pocket PC edition with soft keys puts it on a key (OK, Yes and Cancel
// go there; every other button stays on the form, where the pen reaches it).
struct Answer {
    std::u16string button;
    std::string outcome;
    bool on_pocket_pc_keys;
};

// A form of the shipped skins, how it runs, and its answers. run() shows the
// form as the program does and tells what the answer did.
struct FormCase {
    const char* name;
    std::function<std::unique_ptr<Form>()> make;
    std::function<std::string(Form&)> run;
    std::vector<Answer> answers;
};

// The forms that the program opens over its main form, each in an edition
// with soft keys, answered by those keys: F1 is the left key, F2 the right
// one, whose menu the arrows and Return work.
class SoftKeyForms : public test::DialogScreen {
protected:
    SoftKeyForms()
    {
        skinner::add_menu_bar_resources(platform::program_resources());
        main_skin.load_skin_and_language(test::program_file("skins/Default/Default.skin"),
            test::program_file("English.lng"), { 240, 320 });
        dialogs_skin.load_skin_and_language(test::program_file("skins/settings/dialogs.skin"),
            test::program_file("English.lng"), { 240, 320 });
    }

    void SetUp() override
    {
        if (!test::uses_soft_keys)
            GTEST_SKIP() << "the editions with soft keys";
    }

    static platform::Window bar_of(const Form& form)
    {
        skinner::MenuManagerImpl* manager = form.window().menu_manager();
        if (auto* phone = dynamic_cast<skinner::MenuManagerImplSmartphone*>(manager))
            return phone->bar();
        if (auto* pocket = dynamic_cast<skinner::MenuManagerImplPocket*>(manager))
            return pocket->bar();
        return platform::no_window;
    }

    // What the two keys show, left first.
    static std::vector<std::u16string> key_labels(const Form& form)
    {
        std::vector<std::u16string> out;
        const platform::Window bar = bar_of(form);
        for (int i = 0; i < platform::toolbar_button_count(bar); ++i)
            out.push_back(platform::toolbar_button(bar, i)->text);
        return out;
    }

    MenuEntry tree(Form& form, bool left) const
    {
        MenuEntry entry(u"#FakeId#", u"");
        if (left)
            skinner::SoftKeyMenu::fill_left(form.menu_items(), form.properties().translator(), entry);
        else
            skinner::SoftKeyMenu::fill_right(form.menu_items(), form.properties().translator(), entry);
        return entry;
    }

    // Scripts the keys that press the button through the soft keys: its key
    // alone when the button is all the key holds, else the key's menu, the
    // arrows down to the button and Return. False when neither key has it.
    bool script_press(Form& form, std::u16string_view button, std::uint32_t after_ms = 0)
    {
        for (const bool left : { true, false }) {
            const MenuEntry entry = tree(form, left);
            const std::uint32_t key = left ? platform::vk::soft_1 : platform::vk::soft_2;
            if (entry.children.empty() && entry.id == button) {
                screen->key(key, after_ms);
                return true;
            }
            for (std::size_t row = 0; row < entry.children.size(); ++row) {
                if (entry.children[row].id != button)
                    continue;
                // The menu opens on its first row that can be chosen; Down passes greyed ones.
                screen->key(key, after_ms);
                for (std::size_t before = 0; before < row; ++before)
                    if (entry.children[before].enabled)
                        screen->key(platform::vk::down, 20);
                screen->key(platform::vk::enter, 20);
                return true;
            }
        }
        return false;
    }

    std::u16string sound_file()
    {
        if (m_sound.empty()) {
            const std::string wav = dir.file("take.wav");
            if (test::run_tool({ "sox", "-r", "8000", "-n", "-c", "1", "-b", "16", "-e", "signed", wav, "synth",
                    "2", "sine", "440" })
                    .exit_code
                == 0)
                m_sound = platform::from_utf8(wav);
        }
        return m_sound;
    }

    std::vector<FormCase> cases()
    {
        const auto closed = [](Form& form) {
            form.do_modal();
            return std::string("closed");
        };
        const auto confirm = [this](std::u16string_view name) {
            return FormCase { nullptr,
                [this, name] {
                    auto form = std::make_unique<ConfirmForm>(&owner(), settings, name);
                    form->set_texts(u"Delete", u"Delete the file?");
                    return std::unique_ptr<Form>(std::move(form));
                },
                [](Form& form) { return std::to_string(static_cast<ConfirmForm&>(form).ask()); }, {} };
        };
        std::vector<FormCase> all;
        all.push_back({ "Error",
            [this] {
                auto form = std::make_unique<ErrorForm>(&owner(), settings);
                form->set_texts(u"Playback", u"missing.mp3 cannot be played.");
                return std::unique_ptr<Form>(std::move(form));
            },
            closed, { { u"btnOk", "closed", true } } });
        FormCase yes_no = confirm(u"ConfirmYesNo");
        yes_no.name = "ConfirmYesNo";
        yes_no.answers = { { u"btnYes", "0", true }, { u"btnNo", "1", true } };
        all.push_back(yes_no);
        FormCase five = confirm(u"Confirm5Way");
        five.name = "Confirm5Way";
        five.answers = { { u"btnYes", "0", true }, { u"btnNo", "1", false }, { u"btnYesAll", "2", false },
            { u"btnNoAll", "3", false }, { u"btnCancel", "4", true } };
        all.push_back(five);
        all.push_back({ "Properties",
            [this] { return std::make_unique<PropertiesForm>(&owner(), settings, u"Properties", sound_file()); },
            closed, { { u"btnOk", "closed", true } } });
        const auto picked = [](Form& form) {
            const bool confirmed = dynamic_cast<SelectFileForm*>(&form) ? static_cast<SelectFileForm&>(form).run()
                                                                       : static_cast<SelectFolderForm&>(form).run();
            return std::string(confirmed ? "confirmed" : "cancelled");
        };
        all.push_back({ "SelectFiles", [this] { return std::make_unique<SelectFileForm>(&owner(), settings); }, picked,
            { { u"btnOk", "confirmed", true }, { u"btnCancel", "cancelled", true } } });
        all.push_back({ "SelectFolder", [this] { return std::make_unique<SelectFolderForm>(&owner(), settings); },
            picked, { { u"btnOk", "confirmed", true }, { u"btnCancel", "cancelled", true } } });
        all.push_back({ "Beam",
            [this] { return std::make_unique<BeamForm>(&owner(), settings, platform::from_utf8(dir.write("note.txt", "n"))); },
            [](Form& form) {
                static_cast<BeamForm&>(form).do_modal();
                return std::string("closed");
            },
            { { u"btnOk", "closed", true } } });
        all.push_back({ "Bookmarks",
            [this]() -> std::unique_ptr<Form> {
                m_chain = open_play_chain(sound_file(), nullptr);
                if (!m_chain)
                    return nullptr;
                return std::make_unique<BookmarksForm>(&owner(), main_skin, u"Bookmarks", *m_chain->get_reader(), u"take.wav");
            },
            [](Form& form) {
                RangeMarkList list;
                return std::to_string(static_cast<BookmarksForm&>(form).edit(list));
            },
            { { u"btnOk", "-1", true } } });
        all.push_back({ "Id3Tags", [this] { return std::make_unique<Id3TagForm>(&owner(), settings); },
            [this](Form& form) {
                audio::Id3Tag tag(platform::from_utf8(dir.file("untagged.mp3")));
                return std::string(static_cast<Id3TagForm&>(form).edit(tag) ? "confirmed" : "cancelled");
            },
            { { u"btnOk", "confirmed", true }, { u"btnCancel", "cancelled", false } } });
        all.push_back({ "Settings", [this] { return std::make_unique<SettingsForm>(&owner(), settings, m_settings); },
            closed, { { u"btnOk", "closed", true } } });
        all.push_back({ "About", [this] { return std::make_unique<FormAbout>(&owner(), dialogs_skin, u"Orvanta", u"About"); },
            closed, { { u"btnOk", "closed", true } } });
        // Shown while files are copied, the loop being the operation's own.
        all.push_back({ "FileProgress",
            [this] {
                auto form = std::make_unique<FileProgressForm>(&owner(), settings);
                form->show(true);
                return std::unique_ptr<Form>(std::move(form));
            },
            [this](Form& form) {
                run();
                return std::string(static_cast<FileProgressForm&>(form).is_cancelled() ? "cancelled" : "going on");
            },
            { { u"btnCancel", "cancelled", true } } });
        // Its cancel closes it; the conversion's worker is not started here.
        all.push_back({ "Convert",
            [this] {
                return std::make_unique<ConvertForm>(
                    &owner(), settings, sound_file(), platform::from_utf8(dir.file("take.mp3")));
            },
            [this](Form& form) {
                run();
                return std::string(form.is_window_visible() ? "open" : "closed");
            },
            { { u"btnCancel", "closed", false } } });
        return all;
    }

    test::TempDir dir;
    os::ScopedRegistryFile registry { dir.file("registry") };
    skinner::Properties main_skin;
    skinner::Properties dialogs_skin;
    Settings m_settings;
    std::unique_ptr<audio::PlayChain> m_chain;

private:
    std::u16string m_sound;
};

TEST_F(SoftKeyForms, EveryFormIsAnsweredByTheSoftKeys)
{
    if (!test::have_tool("sox"))
        GTEST_SKIP() << "sox is missing";
    for (FormCase& form_case : cases()) {
        SCOPED_TRACE(form_case.name);
        for (const Answer& answer : form_case.answers) {
            SCOPED_TRACE(narrow(answer.button));
            std::unique_ptr<Form> form = form_case.make();
            ASSERT_NE(form, nullptr);
            platform::set_foreground_window(form->window().handle());
            run();
            auto* button = dynamic_cast<skinner::ControlButtonBase*>(form->get_control(answer.button));
            ASSERT_NE(button, nullptr);
            const MenuEntry left = tree(*form, true);
            const MenuEntry right = tree(*form, false);
            const std::vector<std::u16string> labels = key_labels(*form);
            ASSERT_EQ(labels.size(), 2u) << "the form has its two soft keys";
            // OK and Yes are the left key, labelled with the button's text;
            // every other answer is on the right key.
            const bool affirmative = answer.button == u"btnOk" || answer.button == u"btnYes";
            if (affirmative && (test::is_smartphone || answer.on_pocket_pc_keys)) {
                EXPECT_EQ(left.id, answer.button);
                EXPECT_FALSE(labels[0].empty());
                EXPECT_EQ(labels[0], button->text().empty() ? left.text : button->text());
            }
            if (!left.children.empty() || !left.id.starts_with(u"#")) {
                EXPECT_FALSE(labels[0].empty()) << "a key that acts shows what it does";
            }
            if (!right.children.empty() || !right.id.starts_with(u"#")) {
                EXPECT_FALSE(labels[1].empty()) << "a key that acts shows what it does";
            }

            const bool expected_on_keys = test::is_smartphone || answer.on_pocket_pc_keys;
            const bool pressed = script_press(*form, answer.button, 50);
            EXPECT_EQ(pressed, expected_on_keys);
            if (!pressed)
                continue;
            EXPECT_EQ(form_case.run(*form), answer.outcome);
            EXPECT_FALSE(screen->stalled()) << "the keys answered the form";
        }
    }
}

// Back (Escape) on the same forms, in every edition: it answers a question as
// No, or Cancel where it has one, closes the error box as its one button does
// and cancels a form that has a cancel. A form that has only OK closes as its
// OK does in the editions with soft keys, where Back is how a screen is left;
// on the Pocket PC it stays as it is.
class BackOnForms : public SoftKeyForms {
protected:
    void SetUp() override { }
};

TEST_F(BackOnForms, AnswersEveryFormAsItsCancelDoes)
{
    if (!test::have_tool("sox"))
        GTEST_SKIP() << "sox is missing";
    // What Back gives; the forms not named stay.
    std::map<std::string, std::string> answered {
        { "Error", "closed" },
        { "ConfirmYesNo", "1" },
        { "Confirm5Way", "4" },
        { "SelectFiles", "cancelled" },
        { "SelectFolder", "cancelled" },
        // Its Title, which has the focus, is empty: the Smartphone's Back has nothing to erase.
        { "Id3Tags", "cancelled" },
    };
    if (test::uses_soft_keys) {
        for (const char* ok_only : { "Properties", "Beam", "Settings", "About" })
            answered[ok_only] = "closed";
        answered["Bookmarks"] = "-1";
    }
    for (FormCase& form_case : cases()) {
        const std::string name = form_case.name;
        // Their loops are the operation's: the next test.
        if (name == "FileProgress" || name == "Convert")
            continue;
        SCOPED_TRACE(name);
        std::unique_ptr<Form> form = form_case.make();
        ASSERT_NE(form, nullptr);
        platform::set_foreground_window(form->window().handle());
        run();
        bool stayed = false;
        screen->key(platform::vk::escape, 50).call(
            [&] {
                stayed = form->is_window_visible();
                if (stayed)
                    platform::post_message(form->window().handle(), platform::msg::close);
            },
            50);
        const std::string outcome = form_case.run(*form);
        run(); // the check, where Back ended the loop before it
        const auto expected = answered.find(name);
        const bool stays = expected == answered.end() || expected->second.empty();
        EXPECT_EQ(stayed, stays);
        if (!stays) {
            EXPECT_EQ(outcome, expected->second);
        }
        EXPECT_FALSE(screen->stalled());
    }
}

// The progress of a copy hears Back in the pump the copy runs between its
// steps, with the other forms disabled; the conversion's in its modal loop.
TEST_F(BackOnForms, CancelsTheProgressOfACopyAndAConversion)
{
    if (!test::have_tool("sox"))
        GTEST_SKIP() << "sox is missing";
    FileProgressForm progress(&owner(), settings);
    progress.show(true);
    run();
    {
        skinner::FormsDisabler others(progress);
        platform::key_down(platform::vk::escape);
        platform::key_up(platform::vk::escape);
        skinner::process_pending_messages();
    }
    EXPECT_TRUE(progress.is_cancelled());

    ConvertForm convert(&owner(), settings, sound_file(), platform::from_utf8(dir.file("take.mp3")));
    platform::set_foreground_window(convert.window().handle());
    run();
    bool stayed = false;
    screen->key(platform::vk::escape, 50).call(
        [&] {
            stayed = convert.is_window_visible();
            if (stayed)
                convert.close();
        },
        50);
    // Its own loop, without the worker.
    static_cast<skinner::Form&>(convert).do_modal();
    run();
    EXPECT_FALSE(stayed);
    EXPECT_FALSE(screen->stalled());
}

}
