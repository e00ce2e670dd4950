#include "app/explorer/BeamForm.h"
#include "dialogs/ErrorForm.h"
#include "os/Registry.h"
#include "tests/dialogs/DialogScreen.h"
#include "tests/network/support/ObexPeer.h"
#include "tests/support/Eventually.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Phase = BeamForm::Phase;

// The ids of this process's threads.
std::set<std::string> threads()
{
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(entry.path().filename().string());
    return ids;
}

class Beam : public test::DialogScreen {
protected:
    // The worker runs in real time, the form on the fake clock: a script
    // step waits for the worker before the next tick looks at it.
    static bool wait_for(const BeamForm& form, Phase phase)
    {
        return test::eventually([&] { return form.phase() == phase; }, std::chrono::seconds(60),
            std::chrono::milliseconds(2));
    }

    static const skinner::ControlListStringSelectionStrategySingleRow& devices(const BeamForm& form)
    {
        return dynamic_cast<const skinner::ControlListStringSelectionStrategySingleRow&>(
            *form.get_control(u"lstDevices"));
    }

    static bool enabled(const BeamForm& form, std::u16string_view id) { return form.get_control(id)->is_enabled(); }

    // Closes the error forms that come up and counts them.
    void close_error_forms(int& shown, std::u16string& message)
    {
        for (skinner::Form* form : skinner::Form::forms()) {
            if (auto* error = dynamic_cast<ErrorForm*>(form)) {
                ++shown;
                message = frame_text(*error, u"frmMessage");
                error->close();
            }
        }
    }

    // The progress bar as the screen shows it, row by row, and the value it was set to.
    std::pair<std::vector<platform::Pixel>, double> progress_bar(const BeamForm& form)
    {
        const auto& bar = dynamic_cast<const skinner::ControlProgress&>(*form.get_control(u"pbProgress"));
        const platform::Point corner = on_screen(form, bar.position());
        std::vector<platform::Pixel> pixels;
        for (std::int32_t y = corner.y; y < corner.y + bar.size().height; ++y)
            for (std::int32_t x = corner.x; x < corner.x + bar.size().width; ++x)
                pixels.push_back(screen->shown().at(x, y));
        return { pixels, bar.value() };
    }

    std::u16string file(const std::string& name, const std::string& bytes)
    {
        return platform::from_utf8(dir.write(name, bytes));
    }

    test::TempDir dir;
};

TEST_F(Beam, ASearchAgainThenBeamSendsTheFileToTheChosenDevice)
{
    test::ObexPeer peer;
    ASSERT_TRUE(peer.running());
    const std::string bytes(5000, 'n');
    BeamForm form(nullptr, settings, file("note.txt", bytes));
    EXPECT_EQ(frame_text(form, u"frmFileName"), u"note.txt");
    EXPECT_FALSE(enabled(form, u"btnRefresh")) << "no second search while one runs";
    EXPECT_FALSE(enabled(form, u"btnBeam"));

    screen->call([&] { ASSERT_TRUE(wait_for(form, Phase::searched)); });
    screen->call([&] {
        EXPECT_EQ(form.phase(), Phase::listed);
        EXPECT_EQ(devices(form).items.size(), 1u);
        EXPECT_EQ(devices(form).get_selected_row(), 0);
        EXPECT_TRUE(enabled(form, u"btnBeam"));
        EXPECT_TRUE(enabled(form, u"btnRefresh"));
    }, 300);
    tap(form, u"btnRefresh");
    // The worker was waiting: the tap must wake it for a second search.
    screen->call([&] {
        EXPECT_NE(form.phase(), Phase::listed);
        ASSERT_TRUE(wait_for(form, Phase::searched));
    }, 100);
    tap(form, u"btnBeam", 300);
    screen->call([&] { ASSERT_TRUE(wait_for(form, Phase::finished)); });
    form.do_modal();
    EXPECT_FALSE(screen->stalled());
    EXPECT_TRUE(form.sent());
    EXPECT_EQ(peer.received("note.txt"), bytes);
}

TEST_F(Beam, ARefusedTransferIsReportedOnceAndClosesTheForm)
{
    test::ObexPeer peer({ "--refuse" });
    ASSERT_TRUE(peer.running());
    BeamForm form(nullptr, settings, file("note.txt", "text"));
    int shown = 0;
    std::u16string message;
    screen->call([&] { ASSERT_TRUE(wait_for(form, Phase::searched)); });
    tap(form, u"btnBeam", 300);
    screen->call([&] { ASSERT_TRUE(wait_for(form, Phase::finished)); });
    // The error form comes on the next tick; later ticks must not bring another.
    screen->call([&] { close_error_forms(shown, message); }, 300);
    screen->call([&] { close_error_forms(shown, message); }, 300);
    form.do_modal();
    EXPECT_FALSE(form.sent());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(message, settings.translate(u"on_failed_to_beam"));
}

TEST_F(Beam, NoDeviceInRangeLeavesOnlyASearchAgain)
{
    test::TempDir config;
    os::ScopedRegistryFile registry(config.file("registry"));
    test::set_obex_peers("");
    BeamForm form(nullptr, settings, file("note.txt", "text"));
    EXPECT_EQ(devices(form).items, std::vector<std::u16string> { settings.translate(u"BEAM_SEARCHING") });
    run();
    EXPECT_TRUE(test::matches_screenshot(screen->shown(), "dialogs-beam-searching"));
    const auto empty_bar = progress_bar(form);
    EXPECT_EQ(empty_bar.second, 0.0);
    // Ten empty answers 200 ms apart.
    screen->call([&] { ASSERT_TRUE(wait_for(form, Phase::searched)); });
    screen->call([&] {
        EXPECT_EQ(devices(form).items, std::vector<std::u16string> { settings.translate(u"BEAM_NO_DEVICES") });
        EXPECT_FALSE(enabled(form, u"btnBeam"));
        EXPECT_TRUE(enabled(form, u"btnRefresh"));
        EXPECT_EQ(form.phase(), Phase::searched);
        // Nothing was sent: the bar stays empty, as it was drawn before the search.
        EXPECT_TRUE(progress_bar(form) == empty_bar) << "the bar shows " << progress_bar(form).second;
    }, 300);
    tap_title_ok(100);
    form.do_modal();
    EXPECT_FALSE(screen->stalled());
    EXPECT_FALSE(form.sent());
}

// The peer never answers: only the abort ends the transfer, else the close
// waits for the worker for ever. A watch ends the peer past a limit far beyond
// a busy machine's delays, so that such a close fails here rather than hang
// until the suite's time-out.
TEST_F(Beam, ClosingDuringABlockedTransferEndsIt)
{
    test::ObexPeer peer({ "--stall" });
    ASSERT_TRUE(peer.running());
    BeamForm form(nullptr, settings, file("big.bin", std::string(100000, 'x')));
    int shown = 0;
    std::u16string message;
    std::atomic<bool> closed { false };
    std::thread watch;
    screen->call([&] { ASSERT_TRUE(wait_for(form, Phase::searched)); });
    tap(form, u"btnBeam", 300);
    screen->call([&] {
        ASSERT_TRUE(wait_for(form, Phase::sending));
        // The peer stops answering once the first body has reached it.
        ASSERT_TRUE(test::eventually([&] { return peer.log().size() >= 3; })) << "the first body never arrived";
        watch = std::thread([&] {
            if (!test::eventually([&] { return closed.load(); })) {
                ADD_FAILURE() << "the close left the blocked transfer waiting";
                peer.stop();
            }
        });
        form.close();
    });
    screen->call([&] { close_error_forms(shown, message); }, 500);
    form.do_modal();
    closed = true;
    if (watch.joinable())
        watch.join();
    EXPECT_FALSE(form.sent());
    EXPECT_EQ(shown, 0) << "a transfer the user ended is no failure to report";
}

// On the heap, so that a worker left running would touch freed memory, which
// the sanitizers report; its thread leaves the process's list a moment after
// its join returns.
TEST_F(Beam, DestroyingTheFormDuringASearchWaitsForTheWorker)
{
    test::TempDir config;
    os::ScopedRegistryFile registry(config.file("registry"));
    test::set_obex_peers("");
    // A sanitizer starts a helper thread of its own with the process's first thread, and it
    // never ends: one thread started and joined first puts that one among those before.
    std::thread([] {}).join();
    const std::set<std::string> before = threads();
    std::set<std::string> workers;
    auto form = std::make_unique<BeamForm>(nullptr, settings, file("note.txt", "text"));
    screen->call([&] {
        for (const std::string& thread : threads()) {
            if (!before.contains(thread))
                workers.insert(thread);
        }
        form->close();
    }, 100);
    form->do_modal();
    form.reset();
    EXPECT_FALSE(workers.empty()) << "the search ran on a thread of its own";
    EXPECT_TRUE(test::eventually([&] {
        const std::set<std::string> now = threads();
        return std::none_of(workers.begin(), workers.end(), [&](const std::string& t) { return now.contains(t); });
    })) << "the worker still runs";
}

}
