#include "audio/devices/ActiveBuffer.h"
#include "dialogs/CompleteForm.h"
#include "dialogs/CompletionDrain.h"
#include "dialogs/ErrorForm.h"
#include "platform/core/MessageQueue.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowManager.h"
#include "skinner/widgets/buttons/ControlButtonBase.h"
#include "skinner/widgets/buttons/ControlButtonImpl.h"
#include "tests/dialogs/DialogScreen.h"
#include "tests/support/Eventually.h"
#include "tests/support/Screenshot.h"
#include "tests/skinner/EditionOnly.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using test::DialogScreen;

class MessageForms : public DialogScreen {
};

TEST_F(MessageForms, ErrorFormShowsItsTextsAndClosesWithOk)
{
    ORVANTA_POCKET_PC_ONLY();
    ErrorForm form(nullptr, settings);
    form.set_texts(u"Recording", u"The recording could not be started.");
    run();
    EXPECT_TRUE(test::matches_screenshot(screen->shown(), "dialogs-error"));
    tap(form, u"btnOk");
    form.do_modal();
    EXPECT_FALSE(screen->stalled()) << "the OK button ends the loop";
}

TEST_F(MessageForms, ErrorFormWithEmptyCaptionShowsTheMessage)
{
    ErrorForm form(nullptr, settings);
    form.set_texts(u"", u"message");
    auto* caption = dynamic_cast<skinner::ControlFrame*>(form.get_control(u"frmCaption"));
    auto* message = dynamic_cast<skinner::ControlFrame*>(form.get_control(u"frmMessage"));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(caption->text(), u"");
    EXPECT_EQ(message->text(), u"message");
}

// Given what its message is about (a list's rows), a form moves up or down off
// it as little as it can, and keeps its place where it covers none of it or
// the work area has no room beside it.
TEST_F(MessageForms, AFormLeavesWhatItIsAboutInViewWhereThereIsRoom)
{
    const platform::Rect centred = [&] {
        ErrorForm form(nullptr, settings);
        form.set_texts(u"Delete", u"Delete the selected files?");
        return platform::window_rect(form.window().handle());
    }();
    const platform::Rect work = platform::work_area();
    ASSERT_GT(centred.height(), 40) << "taller than two rows";
    const auto row = [&](std::int32_t top) { return platform::Rect { 0, top, 240, top + 18 }; };
    struct Case {
        const char* name;
        platform::Rect about;
        std::int32_t top; // where the form ends up
    };
    const Case cases[] = {
        { "a row under its top: it moves down", row(centred.top + 4), centred.top + 22 },
        { "a row over its foot: it moves up", row(centred.bottom - 22), centred.bottom - 22 - centred.height() },
        { "a row above it", row(centred.top - 30), centred.top },
        { "the whole work area", work, centred.top },
        { "nothing", {}, centred.top },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorForm form(nullptr, settings);
        form.set_texts(u"Delete", u"Delete the selected files?");
        form.leave_in_view(c.about);
        run();
        const platform::Rect placed = platform::window_rect(form.window().handle());
        EXPECT_EQ(placed.top, c.top);
        EXPECT_EQ(placed.size(), centred.size());
        EXPECT_EQ(placed.unite(work), work);
    }
}

class ErrorLooks : public DialogScreen, public ::testing::WithParamInterface<test::NamedScreen> {
protected:
    ErrorLooks()
        : DialogScreen(GetParam().mode)
    {
    }

    static std::u16string without_blanks(std::u16string text)
    {
        std::erase(text, u' ');
        return text;
    }

    skinner::ControlFrame& message(const ErrorForm& form)
    {
        auto* frame = dynamic_cast<skinner::ControlFrame*>(form.get_control(u"frmMessage"));
        EXPECT_NE(frame, nullptr);
        return *frame;
    }

    // The form's rectangle on the screen.
    static platform::Rect placed(const ErrorForm& form)
    {
        return platform::window_rect(form.window().handle());
    }
};

// Two long paths with blanks in them: the form grows until every line shows,
// and the file names at the paths' ends show whole.
TEST_P(ErrorLooks, LongPathsShowWholeInAFormThatGrowsWithThem)
{
    ORVANTA_POCKET_PC_ONLY();
    const std::u16string folder = u"/home/somebody/Documents/Recordings/Meetings of the board 2024/";
    const std::u16string text = u"The recording could not be inserted into " + folder
        + u"important recording of the long meeting.wav. It is kept beside it as " + folder
        + u"important recording of the long meeting (insert).wav.";
    ErrorForm form(nullptr, settings);
    form.set_texts(u"Insert", text);
    run();
    const skinner::ControlFrame& frame = message(form);
    std::u16string joined;
    std::int32_t height = 0;
    for (const std::u16string& line : frame.lines()) {
        EXPECT_LE(skinner::Control::measure_text(frame.font(), line).width, frame.size().width)
            << platform::to_utf8(line);
        EXPECT_FALSE(line.empty());
        height += skinner::Control::measure_text(frame.font(), line).height;
        joined += line;
    }
    EXPECT_GE(frame.lines().size(), 5u) << "more lines than the skin's frame holds";
    EXPECT_LE(height, frame.size().height) << "every line shows";
    EXPECT_EQ(without_blanks(joined), without_blanks(text));
    const skinner::Control* ok = form.get_control(u"btnOk");
    ASSERT_NE(ok, nullptr);
    EXPECT_GE(ok->position().y, frame.position().y + height);
    EXPECT_LE(ok->position().y + ok->size().height, form.size().height);
    const platform::Rect work = platform::work_area();
    EXPECT_EQ(placed(form).unite(work), work);
    EXPECT_TRUE(test::matches_screenshot(screen->shown(), std::string("dialogs-error-path-") + GetParam().name));
}

// A message longer than the screen: the form keeps to the work area with its
// OK button on it, and the frame's last line is the ellipsis.
TEST_P(ErrorLooks, AMessageTallerThanTheScreenKeepsTheFormOnIt)
{
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += u"/home/somebody/Recordings/take " + platform::from_utf8(std::to_string(i)) + u".wav\n";
    ErrorForm form(nullptr, settings);
    form.set_texts(u"Delete", text);
    run();
    const platform::Rect work = platform::work_area();
    EXPECT_EQ(placed(form).unite(work), work);
    EXPECT_EQ(placed(form).height(), work.height());
    // The OK button, where it stands on the form rather than on a soft key, stays on it.
    const auto* ok = dynamic_cast<const skinner::ControlButtonBase*>(form.get_control(u"btnOk"));
    ASSERT_NE(ok, nullptr);
    if (ok->impl() && ok->impl()->visible()) {
        EXPECT_LE(ok->position().y + ok->size().height, form.size().height);
        EXPECT_LE(message(form).position().y + message(form).size().height, ok->position().y);
    }
    EXPECT_LE(message(form).position().y + message(form).size().height, form.size().height);
    // A shorter message afterwards gives the form back its own size.
    form.set_texts(u"Delete", u"short");
    run();
    EXPECT_LT(placed(form).height(), work.height());
}

INSTANTIATE_TEST_SUITE_P(Screens, ErrorLooks,
    ::testing::Values(test::NamedScreen { "x1", {} }, test::NamedScreen { "x2", { { 480, 640 }, 192 } },
        test::NamedScreen { "landscape-x1", { { 320, 240 }, 96 } },
        test::NamedScreen { "landscape-x2", { { 640, 480 }, 192 } }),
    test::screen_param_name);

// A writer that takes chunks only while the test lets it.
class GatedSink : public audio::Consumer<audio::PCMData> {
public:
    void on_data(const audio::PCMData&) override
    {
        {
            std::unique_lock lock(m_lock);
            m_open.wait(lock, [&] { return m_passing > 0 || m_released; });
            if (m_passing > 0)
                --m_passing;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(chunk_ms.load()));
    }

    // How long the writer takes for each chunk.
    std::atomic<int> chunk_ms { 0 };

    // Lets the next chunks through, one by one.
    void pass(int chunks)
    {
        std::lock_guard lock(m_lock);
        m_passing += chunks;
        m_open.notify_all();
    }

    void release()
    {
        std::lock_guard lock(m_lock);
        m_released = true;
        m_open.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_open;
    int m_passing = 0;
    bool m_released = false;
};

class Completion : public MessageForms {
protected:
    Completion() { audio::connect<audio::PCMData>(&buffer, &sink); }
    ~Completion() override
    {
        sink.release();
        audio::connect<audio::PCMData>(&buffer, nullptr);
    }

    // The writer runs on its own thread in real time, the form on the fake
    // clock: the script waits until the writer has taken the chunks.
    void pass_and_wait(int chunks, int left)
    {
        sink.pass(chunks);
        EXPECT_TRUE(test::eventually([&] { return buffer.get_queued_chunks() <= left; }));
    }

    void queue(int chunks)
    {
        for (int i = 0; i < chunks; ++i)
            buffer.on_data(audio::PCMData(liba::SharedBuffer(200), 1, 16, 8000));
    }

    skinner::Form owner { nullptr, settings, u"Error" };
    GatedSink sink;
    audio::ActiveBuffer buffer;
};

TEST_F(Completion, AnEmptyBufferClosesOnTheFirstTick)
{
    CompleteForm form(&owner, settings, buffer);
    const std::uint32_t start = platform::tick_count();
    form.do_modal();
    EXPECT_FALSE(screen->stalled());
    EXPECT_TRUE(form.drained());
    EXPECT_LE(platform::tick_count() - start, 200u);
}

TEST_F(Completion, ShowsTheDrainAndClosesWhenEmpty)
{
    queue(4);
    CompleteForm form(&owner, settings, buffer);
    auto* progress = dynamic_cast<skinner::ControlProgress*>(form.get_control(u"pbProgress"));
    ASSERT_NE(progress, nullptr);
    screen->call([&] { pass_and_wait(2, 2); }, 50);
    screen->call([&] {
        EXPECT_NEAR(progress->value(), 0.5, 0.26) << "two of four written, one maybe in flight";
        // The form's clock stands still meanwhile: a writer slower than the
        // stall timeout on that clock would end the wait.
        pass_and_wait(2, 0);
    }, 500);
    form.do_modal();
    EXPECT_FALSE(screen->stalled());
    EXPECT_TRUE(form.drained());
    EXPECT_EQ(buffer.get_queued_chunks(), 0);
}

TEST_F(Completion, AStalledWriterEndsTheWaitAfterTheTimeout)
{
    queue(3);
    CompleteForm form(&owner, settings, buffer);
    const std::uint32_t start = platform::tick_count();
    form.do_modal();
    const std::uint32_t waited = platform::tick_count() - start;
    EXPECT_FALSE(screen->stalled());
    EXPECT_FALSE(form.drained());
    EXPECT_GE(waited, CompleteForm::stall_timeout_ms);
    EXPECT_LE(waited, CompleteForm::stall_timeout_ms + 500);
}

TEST_F(Completion, ProgressPutsTheTimeoutOff)
{
    queue(3);
    CompleteForm form(&owner, settings, buffer);
    screen->call([&] { pass_and_wait(1, 2); }, 8000);
    screen->call([&] { pass_and_wait(1, 1); }, 8000);
    form.do_modal();
    EXPECT_FALSE(form.drained());
    EXPECT_GE(platform::tick_count() - 10000, 16000u + CompleteForm::stall_timeout_ms - 200);
}

TEST_F(Completion, TheDrainReportsAStalledWriter)
{
    queue(2);
    CompletionDrain drain(settings, &owner);
    // The error form comes up after the completion form gave up; its OK ends it.
    screen->call([&] {
        for (skinner::Form* form : skinner::Form::forms()) {
            if (auto* error = dynamic_cast<ErrorForm*>(form)) {
                auto* message = dynamic_cast<skinner::ControlFrame*>(error->get_control(u"frmMessage"));
                EXPECT_EQ(message->text(), settings.translate(u"on_recording_not_drained"));
                error->close();
                return;
            }
        }
        ADD_FAILURE() << "no error form";
    }, CompleteForm::stall_timeout_ms + 1000);
    drain.run_completion_form(buffer);
    EXPECT_FALSE(screen->stalled());
    EXPECT_EQ(buffer.get_queued_chunks(), 2) << "the document drops the rest";
}

// The program asked to end closes the completion form at once; the recording
// still gets every chunk before the document closes it.
TEST_F(Completion, AFormClosedByTheRequestToEndStillWaitsForTheRest)
{
    // A slow writer: far from done when the form closes.
    queue(20);
    sink.chunk_ms = 30;
    sink.release();
    CompletionDrain drain(settings, &owner);
    screen->call([&] {
        ASSERT_TRUE(std::any_of(skinner::Form::forms().begin(), skinner::Form::forms().end(),
            [](skinner::Form* form) { return dynamic_cast<CompleteForm*>(form) != nullptr; }));
        platform::request_close();
    },
        50);
    drain.run_completion_form(buffer);
    EXPECT_FALSE(screen->stalled());
    EXPECT_EQ(buffer.get_queued_chunks(), 0) << "the rest was written";
}

TEST_F(Completion, TheWaitShowsTheWaitCursorUntilTheBufferIsDrained)
{
    queue(2);
    CompletionDrain drain(settings, &owner);
    // The writer takes the chunks only once the wait shows, so the wait outlasts them.
    std::thread writer([&] {
        EXPECT_TRUE(test::eventually([&] { return screen->cursor_now() == platform::CursorShape::wait; }));
        sink.pass(2);
    });
    drain.wait(buffer);
    EXPECT_EQ(buffer.get_queued_chunks(), 0);
    writer.join();
    using platform::CursorShape;
    EXPECT_EQ(screen->cursors(), (std::vector { CursorShape::wait, CursorShape::arrow }));
}

TEST_F(Completion, ThePollGivesUpOnAStalledWriter)
{
    queue(1);
    EXPECT_FALSE(CompletionDrain::poll_until_drained(buffer, 200));
    sink.release();
    // Time enough for the writer's thread however busy the machine is.
    EXPECT_TRUE(CompletionDrain::poll_until_drained(buffer, 60000));
}

}
