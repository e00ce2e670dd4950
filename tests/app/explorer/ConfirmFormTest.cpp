/*
 * Tests the question and message forms on a dialog screen: the number each question button makes
 * ask() return, the answer given when the window is closed, how the five-way question looks, and
 * how tall the message, question and progress forms are laid out. The size checks read the pixels
 * of the shown screen and the positions of the message frame and the buttons. They run once for
 * each named screen that box_screens() gives.
 */
#include "app/explorer/ConfirmForm.h"
#include "app/explorer/ConvertForm.h"
#include "app/explorer/FileProgressForm.h"
#include "dialogs/ErrorForm.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Bitmap.h"
#include "skinner/widgets/buttons/ControlButtonBase.h"
#include "skinner/widgets/buttons/ControlButtonImpl.h"
#include "tests/dialogs/DialogScreen.h"
#include "tests/skinner/EditionOnly.h"
#include "tests/support/Edition.h"
#include "tests/support/Screenshot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using test::DialogScreen;

// Gives the form tests a DialogScreen, with its settings skin, run(), tap() and screen, under one
// suite name.
class MessageForms : public DialogScreen {
};

// One row of the answer table: the form's skin name, the button tapped on it, and the number ask()
// must then return.
struct AnswerCase {
    const char16_t* form;
    const char16_t* button;
    std::int32_t answer;
};

class ConfirmAnswers : public MessageForms, public ::testing::WithParamInterface<AnswerCase> {
};

// The tap comes before ask(). The test holds that ask() still returns the tapped button's number
// and that the screen is not left stalled.
TEST_P(ConfirmAnswers, EachButtonAnswersItsNumber)
{
    ORVANTA_POCKET_PC_ONLY();
    const AnswerCase& c = GetParam();
    ConfirmForm form(nullptr, settings, c.form);
    form.set_texts(u"Overwrite", u"Replace the file?");
    run();
    tap(form, c.button);
    EXPECT_EQ(form.ask(), c.answer);
    EXPECT_FALSE(screen->stalled());
}

// Both question layouts use 0 for yes and 1 for no. The five-way layout adds 2, 3 and 4 for yes to
// all, no to all and cancel, so the number a button returns does not depend on the layout.
INSTANTIATE_TEST_SUITE_P(Buttons, ConfirmAnswers,
    ::testing::Values(AnswerCase { u"ConfirmYesNo", u"btnYes", 0 }, AnswerCase { u"ConfirmYesNo", u"btnNo", 1 },
        AnswerCase { u"Confirm5Way", u"btnYes", 0 }, AnswerCase { u"Confirm5Way", u"btnNo", 1 },
        AnswerCase { u"Confirm5Way", u"btnYesAll", 2 }, AnswerCase { u"Confirm5Way", u"btnNoAll", 3 },
        AnswerCase { u"Confirm5Way", u"btnCancel", 4 }));

TEST_F(MessageForms, ConfirmFormClosedByItsWindowAnswersNo)
{
    ConfirmForm form(nullptr, settings, u"Confirm5Way");
    run();
    // The close is posted to the form's window through call() on the screen's side, as a close
    // from the window would come. It must end ask() with answer_no, and the screen must not stall.
    screen->call([&] { platform::post_message(form.window().handle(), platform::msg::close, 0, 0); });
    EXPECT_EQ(form.ask(), ConfirmForm::answer_no);
    EXPECT_FALSE(screen->stalled());
}

TEST_F(MessageForms, ConfirmFormLooks)
{
    ORVANTA_POCKET_PC_ONLY();
    ConfirmForm form(nullptr, settings, u"Confirm5Way");
    form.set_texts(u"Overwrite", u"The file exists. Replace it?");
    run();
    EXPECT_TRUE(test::matches_screenshot(screen->shown(), "dialogs-confirm5way"));
}

// The boxes of messages and questions are as tall as their text: under two lines there is
// no more blank than a line (where the answers are soft keys, nothing else is under them),
// and a text taller than the screen keeps the box on it.
class MessageBoxSizes : public DialogScreen, public ::testing::WithParamInterface<test::NamedScreen> {
protected:
    MessageBoxSizes()
        : DialogScreen(GetParam().mode)
    {
    }

    struct Box {
        const char* name;
        // Makes the box from the skin properties it is given, so each test opens a fresh form with
        // the fixture's settings.
        std::function<std::unique_ptr<MessageForm>(skinner::Properties&)> open;
    };

    // Two of the three boxes are the same ConfirmForm with different layouts, so each size rule is
    // checked for each layout as well as for ErrorForm.
    static std::vector<Box> boxes()
    {
        return {
            { "the error box", [](skinner::Properties& skin) { return std::make_unique<ErrorForm>(nullptr, skin); } },
            { "the question",
                [](skinner::Properties& skin) { return std::make_unique<ConfirmForm>(nullptr, skin, u"ConfirmYesNo"); } },
            { "the question of five answers",
                [](skinner::Properties& skin) { return std::make_unique<ConfirmForm>(nullptr, skin, u"Confirm5Way"); } },
        };
    }

    // Looks up the control named frmMessage and expects it to be a ControlFrame. Every size check
    // measures against this frame.
    static const skinner::ControlFrame& message(const skinner::Form& form)
    {
        const auto* frame = dynamic_cast<const skinner::ControlFrame*>(form.get_control(u"frmMessage"));
        EXPECT_NE(frame, nullptr);
        return *frame;
    }

    // Where the form's window stands, in screen coordinates, because tallest_blank_band reads
    // screen pixels.
    static platform::Rect placed(const skinner::Form& form) { return platform::window_rect(form.window().handle()); }

    // The tallest run of rows, from the message's top to the form's bottom, where the
    // message's columns show nothing but the form's background.
    std::int32_t tallest_blank_band(const skinner::Form& form) const
    {
        const platform::Bitmap& shown = screen->shown();
        const platform::Rect box = placed(form);
        const skinner::ControlFrame& frame = message(form);
        const std::int32_t left = box.left + frame.position().x;
        const std::int32_t right = left + frame.size().width;
        // The background is sampled in the margin left of the message, halfway between the box's
        // left edge and the frame, on the frame's top row. For example, with the frame at x 8, y
        // 20 in a box at left 10, top 50, the sample is the pixel at 14, 70.
        const platform::Pixel background = shown.at(box.left + frame.position().x / 2, box.top + frame.position().y);
        std::int32_t run = 0, tallest = 0;
        // Scans from the message's top down to the window's bottom. A row counts as blank only if
        // every pixel across the message's columns equals the background, and the inner loop stops
        // at the first pixel that does not.
        for (std::int32_t y = box.top + frame.position().y; y < box.bottom; ++y) {
            bool blank = true;
            for (std::int32_t x = left; x < right && blank; ++x)
                blank = shown.at(x, y) == background;
            // A row that is not blank resets the run, so tallest is the longest unbroken stretch:
            // rows blank, blank, text, blank give 2.
            run = blank ? run + 1 : 0;
            tallest = std::max(tallest, run);
        }
        return tallest;
    }

    static std::int32_t text_height(const skinner::ControlFrame& frame)
    {
        std::int32_t height = 0;
        // Adds up the measured height of each line the frame has broken its text into, giving the
        // height the whole text needs.
        for (const std::u16string& line : frame.lines())
            height += skinner::Control::measure_text(frame.font(), line).height;
        return height;
    }
};

// The text has one hard break, so the frame must hold exactly two lines. The box passes when both
// lines show and no blank stretch reaches the height of one line of Ag in the frame's font.
TEST_P(MessageBoxSizes, TwoLinesLeaveNoBlankBand)
{
    for (const Box& box : boxes()) {
        SCOPED_TRACE(box.name);
        std::unique_ptr<MessageForm> form = box.open(settings);
        form->set_texts(u"Delete", u"The file will be deleted.\nDelete it?");
        form->show(true);
        run();
        const skinner::ControlFrame& frame = message(*form);
        ASSERT_EQ(frame.lines().size(), 2u);
        const std::int32_t line = skinner::Control::measure_text(frame.font(), u"Ag").height;
        EXPECT_LE(text_height(frame), frame.size().height) << "every line shows";
        EXPECT_LT(tallest_blank_band(*form), line);
        // Answers on the form stand under the text.
        for (const skinner::Control* child : form->children()) {
            const auto* button = dynamic_cast<const skinner::ControlButtonBase*>(child);
            // Skips buttons that have no impl or a hidden impl, and buttons at or above the
            // message's top. Only the answers below the text are held to the rule.
            if (!button || !button->impl() || !button->impl()->visible() || button->position().y <= frame.position().y)
                continue;
            // Each remaining answer must start at or below the end of the text and end inside the
            // form; its id is printed when the check fails.
            EXPECT_GE(button->position().y, frame.position().y + text_height(frame)) << platform::to_utf8(button->id());
            EXPECT_LE(button->position().y + button->size().height, form->size().height)
                << platform::to_utf8(button->id());
        }
    }
}

TEST_P(MessageBoxSizes, ATextTallerThanTheScreenKeepsTheBoxOnIt)
{
    std::u16string text;
    // Forty lines of over thirty characters each are more than any of the screens below can show.
    for (int i = 0; i < 40; ++i)
        text += u"/home/somebody/Recordings/take " + platform::from_utf8(std::to_string(i)) + u".wav\n";
    for (const Box& box : boxes()) {
        SCOPED_TRACE(box.name);
        std::unique_ptr<MessageForm> form = box.open(settings);
        form->set_texts(u"Delete", text);
        form->show(true);
        run();
        const platform::Rect work = platform::work_area();
        // Uniting the window's rect with the work area leaves the work area unchanged only when
        // the window lies wholly inside it. The window's height must then be the work area's full
        // height.
        EXPECT_EQ(placed(*form).unite(work), work);
        EXPECT_EQ(placed(*form).height(), work.height());
        const skinner::ControlFrame& frame = message(*form);
        // The message frame, cut to fit the box, must still end inside the form.
        EXPECT_LE(frame.position().y + frame.size().height, form->size().height);
    }
}

// A progress form ends a margin under its last control that shows: on the Smartphone its
// Cancel is a soft key, so no room is kept for the button.
TEST_P(MessageBoxSizes, ProgressFormsEndUnderTheirLastControl)
{
    struct ProgressForm {
        const char* name;
        std::function<std::unique_ptr<skinner::Form>(skinner::Properties&)> open;
    };

    // The conversion form is given paths that do not exist, because only its layout is measured.
    const std::vector<ProgressForm> forms = {
        { "the file progress",
            [](skinner::Properties& skin) { return std::make_unique<FileProgressForm>(nullptr, skin); } },
        { "the conversion",
            [](skinner::Properties& skin) {
                return std::make_unique<ConvertForm>(
                    nullptr, skin, u"/nonexistent/take.wav", u"/nonexistent/take.mp3");
            } },
    };
    for (const ProgressForm& progress : forms) {
        SCOPED_TRACE(progress.name);
        std::unique_ptr<skinner::Form> form = progress.open(settings);
        form->show(true);
        run();
        std::int32_t last = 0;
        for (const skinner::Control* child : form->children()) {
            const auto* button = dynamic_cast<const skinner::ControlButtonBase*>(child);
            // A button counts as shown only through its impl, as with the answers above. Other
            // controls count through is_visible(), and a control of zero height never counts.
            const bool shows = button ? button->impl() && button->impl()->visible() : child->is_visible();
            if (shows && child->size().height > 0)
                last = std::max(last, child->position().y + child->size().height);
        }
        const auto* caption = dynamic_cast<const skinner::ControlFrame*>(form->get_control(u"frmCaption"));
        ASSERT_NE(caption, nullptr);
        // The gap from the bottom of the lowest shown control to the bottom of the form must be
        // less than one line of Ag in the caption's font.
        EXPECT_LT(form->size().height - last, skinner::Control::measure_text(caption->font(), u"Ag").height);
    }
}

std::vector<test::NamedScreen> box_screens()
{
    if (test::is_smartphone)
        return { { "portrait", { { 240, 320 }, 96 } }, { "small", { { 176, 220 }, 96 } } };
    return { { "portrait", { { 240, 320 }, 96 } }, { "landscape", { { 320, 240 }, 96 } },
        { "portrait_x2", { { 480, 640 }, 192 } } };
}

INSTANTIATE_TEST_SUITE_P(Screens, MessageBoxSizes, ::testing::ValuesIn(box_screens()), test::screen_param_name);

}
