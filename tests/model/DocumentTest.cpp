/*
 * Tests the single Document against a fixture that supplies a scratch folder, fake media readers,
 * a fake timed-start service and recording views. Views hear about changes as sets of four flags.
 * Settings go to a file in the scratch folder and are read back by a later Document. Playback is
 * driven through fake readers whose position, length, start and end the tests set directly, with
 * on_timer standing in for the periodic tick. Several tests reuse one Document across a table of
 * cases, so each case begins from the state the one before it left.
 */
#include "model/Document.h"

#include "os/PathMacros.h"
#include "platform/core/headless/FakeClock.h"
#include "tests/model/DocumentFixture.h"
#include "tests/os/XmlSizeLimit.h"

#include "platform/core/Utf8.h"
#include "tests/support/FileWrites.h"
#include "tests/support/KilledChild.h"
#include "tests/support/StagedFiles.h"
#include "tests/support/Tool.h"

#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using test::DocumentTest;
using test::entries;
using test::RecordingView;

namespace {

// Turns a change set into four characters in the order general, position, state, volume, with '-'
// for each flag not raised. A whole set can then be compared as a single string: general plus
// volume gives "g--v".
std::string flags(const Document::Changes& c)
{
    std::string text;
    text += c.general ? 'g' : '-';
    text += c.position ? 'p' : '-';
    text += c.state ? 's' : '-';
    text += c.volume ? 'v' : '-';
    return text;
}

}

TEST_F(DocumentTest, ASecondDocumentIsFatal)
{
    Document first;
    // While a Document lives, instance() returns its address.
    EXPECT_EQ(Document::instance(), &first);
    // EXPECT_EXIT runs the block in a child process, so the first Document here is untouched. The
    // second construction must end that child with exit code 70 and the quoted message.
    EXPECT_EXIT({ Document second; }, ::testing::ExitedWithCode(70), "Document is already instantiated");
}

TEST_F(DocumentTest, NotifyMergesThePendingChangesWithTheCallersFlags)
{
    Document document;
    // A RecordingView is never added by hand. It receives updates from the moment it is
    // constructed, so it hears only the notifies that come after it.
    RecordingView view;
    // The constructor leaves every flag pending.
    document.notify();
    ASSERT_EQ(view.seen.size(), 1u);
    // All four flags are still pending from construction, so the first notify delivers them in one
    // update.
    EXPECT_EQ(flags(view.seen[0]), "gpsv");

    // Each case raises flags through setters, then passes its own flags to notify. The single
    // update must carry the union of the two. For example, set_can_play raises state and the given
    // set holds general, which yields "g-s-".
    struct Case {
        const char* name;
        void (*raise)(Document&);
        Document::Changes given;
        std::string expected;
    } cases[] = {
        { "nothing raised, nothing given", [](Document&) {}, {}, "----" },
        { "given flags pass", [](Document&) {}, { true, false, false, true }, "g--v" },
        { "volume setter", [](Document& d) { d.set_volume(0.5); }, {}, "---v" },
        { "state setter and given general", [](Document& d) { d.set_can_play(true); },
            { true, false, true, false }, "g-s-" },
        { "skip raises position even idle", [](Document& d) { d.skip(1); }, {}, "-p--" },
        { "several setters",
            [](Document& d) {
                d.set_vas_enabled(true);
                d.set_volume(1);
                d.seek(0.5);
            },
            {}, "-psv" },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.seen.clear();
        c.raise(document);
        // The second notify must deliver an update with no flag set. That shows the first notify
        // cleared everything it merged.
        document.notify(c.given);
        // Right after, everything has gone out.
        document.notify();
        ASSERT_EQ(view.seen.size(), 2u);
        EXPECT_EQ(flags(view.seen[0]), c.expected);
        EXPECT_EQ(flags(view.seen[1]), "----");
        // No item plays here, so the update names no path.
        EXPECT_TRUE(view.seen[0].path.empty());
    }
}

TEST_F(DocumentTest, ChangesRaisedDuringAnUpdateGoOutNextTime)
{
    Document document;
    document.notify();

    // This view raises a volume change from inside its first update. The check on the count keeps
    // it from raising again in the second round.
    struct Raising : Document::View {
        std::vector<std::string> seen;

        void update(const Document::Changes& c) override
        {
            seen.push_back(flags(c));
            if (seen.size() == 1)
                Document::instance()->set_volume(0.3);
        }
    } raising;

    // This view is registered after the raising one. It still receives only "--s-" in the first
    // round, so a change raised partway through a round waits for the next notify and does not
    // reach the views still to be called.
    RecordingView later;

    document.set_can_record(true);
    document.notify();
    document.notify();
    EXPECT_EQ(raising.seen, (std::vector<std::string> { "--s-", "---v" }));
    ASSERT_EQ(later.seen.size(), 2u);
    EXPECT_EQ(flags(later.seen[0]), "--s-");
    EXPECT_EQ(flags(later.seen[1]), "---v");
}

TEST_F(DocumentTest, ViewsRegisterWhileTheyLive)
{
    Document document;
    document.notify();
    RecordingView first;
    {
        RecordingView second;
        document.notify();
        // The inner view took part in one notify while it lived.
        EXPECT_EQ(second.seen.size(), 1u);
    }
    // By now the inner view has been destroyed, and only the outer one still receives updates.
    document.notify();
    EXPECT_EQ(first.seen.size(), 2u);

    // A view that removes another during a notification: the removed one is not called.
    struct Remover : Document::View {
        Document::View* victim = nullptr;

        void update(const Document::Changes&) override { Document::instance()->remove_view(victim); }
    } remover;

    // The victim is registered after the remover. The remover takes it out during the same notify,
    // before its turn comes.
    RecordingView victim;
    remover.victim = &victim;
    document.notify();
    EXPECT_TRUE(victim.seen.empty());
}

TEST_F(DocumentTest, TheActiveEqualizerBandsStandInOrderBetweenTheHeadAndFastPlay)
{
    Document document;
    // Each of the eight masks selects a subset of the three bands, one bit per band. Mask 5, for
    // instance, expects null, eq1, eq3, then the fixed nodes.
    for (int mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE(mask);
        std::vector<std::string> expected { "null" };
        for (int band = 0; band < 3; ++band) {
            const bool active = mask & (1 << band);
            // The band flags are written straight into the settings reference. apply_equalizer
            // then rebuilds the described chain from them.
            document.get_settings().equalizer[std::size_t(band)].active = active;
            if (active)
                expected.push_back("eq" + std::to_string(band + 1));
        }
        for (const char* fixed : { "fast", "stretch", "level", "meter", "player" })
            expected.push_back(fixed);
        document.apply_equalizer();
        EXPECT_EQ(document.describe_playback().nodes, expected);
    }
}

TEST_F(DocumentTest, SpeedWithPitchLockPlaysOnlyNormalOrHalfSpeed)
{
    Document document;

    // stored is the speed get_speed reports, fast is the speed the fast node runs at, and factor
    // is the stretch factor. With pitch lock on, the fast node stays at 1.0. Speeds of 0.75 and
    // above are stored as 1.0 except 0.75 itself, 0.7 drops to 0.5 with factor 2, and 2.0 falls
    // back to 1.0. With pitch lock off, the fast node takes the speed as given.
    struct Case {
        double speed;
        bool lock;
        double stored, fast;
        int factor;
    } cases[] = {
        { 0.75, true, 0.75, 1.0, 1 },
        { 0.8, true, 1.0, 1.0, 1 },
        { 0.7, true, 0.5, 1.0, 2 },
        { 2.0, true, 1.0, 1.0, 1 },
        { 1.5, false, 1.5, 1.5, 1 },
        { 0.5, false, 0.5, 0.5, 1 },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        document.set_speed(c.speed, c.lock);
        EXPECT_EQ(document.get_speed(), c.stored);
        EXPECT_EQ(document.get_settings().pitch_lock, c.lock);
        EXPECT_EQ(document.describe_playback().speed, c.fast);
        EXPECT_EQ(document.describe_playback().stretch_factor, c.factor);
    }
    // Speeds fast play cannot take are refused and change nothing.
    for (double bad : { 0.0, -1.0, std::nan("") }) {
        EXPECT_FALSE(document.set_speed(bad, false));
        EXPECT_EQ(document.get_speed(), 0.5);
    }
}

TEST_F(DocumentTest, LevelIndicesAreStoredAndWrittenAndOutOfRangeIsRefused)
{
    Document document;
    document.set_noise_level(3);
    document.set_limiter_level(1);
    document.set_booster_level(2);
    // A booster level of 4 and a noise level of -1 are outside the accepted range and must change
    // nothing.
    document.set_booster_level(4);
    document.set_noise_level(-1);
    EXPECT_EQ(document.get_settings().noise, 3);
    EXPECT_EQ(document.get_settings().limiter, 1);
    EXPECT_EQ(document.get_settings().booster, 2);
    Settings saved;
    // Each accepted level has already reached the settings file, as the freshly loaded copy shows.
    saved.load(Settings::file_path());
    EXPECT_EQ(saved.noise, 3);
    EXPECT_EQ(saved.limiter, 1);
    EXPECT_EQ(saved.booster, 2);
}

TEST_F(DocumentTest, SettingsAreWrittenOnExitAndReadAtStart)
{
    {
        Document document;
        document.set_volume(0.25);
        document.set_play_mode(PlayMode::PlaylistRepeat);
        document.set_vas_threshold(0.3);
    }
    Document document;
    EXPECT_DOUBLE_EQ(document.get_volume(), 0.25);
    EXPECT_EQ(document.get_play_mode(), PlayMode::PlaylistRepeat);
    EXPECT_DOUBLE_EQ(document.get_vas_threshold(), 0.3);
}

// The settings file is written when it would hold something new, once for each change: a
// start, and a step that stores what is stored, write nothing (counted as the kernel tells the
// renames onto its name).
TEST_F(DocumentTest, TheSettingsAreWrittenOnlyWhenTheyChange)
{
    {
        // FileWrites counts renames onto the settings file's name. Construction alone must add
        // none, even though no file exists yet.
        test::FileWrites writes(dir.path(), "Orvanta.xml");
        Document document;
        EXPECT_EQ(writes.count(), 0);
    }
    // The file appears only after the first Document has been destroyed.
    ASSERT_TRUE(std::filesystem::exists(dir.file("Orvanta.xml"))) << "a missing file is written at the end";
    test::FileWrites writes(dir.path(), "Orvanta.xml");
    {
        Document document;
        // What the explorer and the panels hand back as they start.
        document.apply_settings(Settings(document.get_settings()));
        document.set_play_mode(document.get_play_mode());
        document.set_noise_level(document.get_settings().noise);
        EXPECT_TRUE(document.save_settings());
        EXPECT_EQ(writes.count(), 0);

        Settings moved = document.get_settings();
        moved.explorer_folder = u"/";
        // A new explorer folder adds exactly one write. Applying the same settings a second time
        // adds none.
        document.apply_settings(moved);
        EXPECT_EQ(writes.count(), 1) << "a change of folder";
        document.apply_settings(moved);
        // The halved volume followed by an explicit save adds exactly one write, bringing the
        // count to two.
        document.set_volume(document.get_volume() / 2);
        EXPECT_TRUE(document.save_settings());
        EXPECT_EQ(writes.count(), 2) << "a slider's step";
    }
    // The destructor found the file already current, so it wrote nothing.
    EXPECT_EQ(writes.count(), 2) << "the end wrote nothing new";
    {
        Document document;
        // The file is deleted while this Document lives, so its destructor has to write it again.
        std::filesystem::remove(dir.file("Orvanta.xml"));
    }
    EXPECT_EQ(writes.count(), 3) << "a file removed while the program ran is written at the end";
    Settings saved;
    saved.load(Settings::file_path());
    EXPECT_EQ(saved.explorer_folder, u"/");
}

// A settings save killed (kill -9) as it closes its new file, the bytes on
// the disk and not yet under the file's name, leaves the settings as they
// were; the hidden temporary it left goes at the next start.
TEST_F(DocumentTest, ASettingsSaveKilledLeavesTheOldSettingsAndItsTemporaryGoesAtStart)
{
    {
        Document document;
        document.set_volume(0.25);
    }
    const std::string before = test::read_file(dir.file("Orvanta.xml"));
    // KilledChild runs the block in a child process that is killed while it closes the staged file
    // of the 0.75 save. The call must report that this happened.
    ASSERT_TRUE(test::KilledChild::run(
        [] {
            Document document;
            document.set_volume(0.75);
        },
        test::KilledChild::Hold::at_close));
    // The named file keeps the bytes of the 0.25 save, and one staged temporary is left beside it.
    EXPECT_EQ(test::read_file(dir.file("Orvanta.xml")), before);
    EXPECT_EQ(test::staged_files_in(dir.path()), 1u) << "the killed save's temporary";
    // Constructing a Document clears the leftover temporary and loads the settings as they were
    // before the killed save.
    Document document;
    EXPECT_EQ(test::staged_files_in(dir.path()), 0u);
    EXPECT_DOUBLE_EQ(document.get_volume(), 0.25);
}

namespace {

// The settings files the document had to say it could not write, taken.
std::vector<std::string> unsaved_settings(Document& document)
{
    // take_notices hands over the document's notices. Only the files of settings_unsaved notices
    // are kept, converted to UTF-8, and notices of other kinds are dropped along with the take.
    // Calling it twice in a row shows whether a failure was told again.
    std::vector<std::string> files;
    for (const Notice& notice : document.take_notices()) {
        if (notice.kind == Notice::Kind::settings_unsaved)
            files.push_back(platform::to_utf8(notice.file));
    }
    return files;
}

}

// Every change saves the settings: a file that cannot be written is told once, not at every
// change, and told again only after a save has worked in between.
TEST_F(DocumentTest, SettingsThatCannotBeSavedAreToldOnce)
{
    const std::string file = dir.file("Orvanta.xml");
    // A directory where the settings file should be makes every save fail.
    std::filesystem::create_directory(file);
    {
        Document document;
        for (int level : { 1, 2, 3 })
            document.set_noise_level(level);
        // Three failing saves produce a single notice naming the file.
        EXPECT_EQ(unsaved_settings(document), std::vector<std::string> { file });
        EXPECT_EQ(document.get_settings().noise, 3) << "the settings stay in force";

        std::filesystem::remove(file);
        // With the directory gone, this save works: no notice is raised, and the file holds level
        // 2.
        document.set_noise_level(2);
        EXPECT_TRUE(unsaved_settings(document).empty());
        Settings saved;
        saved.load(platform::from_utf8(file));
        EXPECT_EQ(saved.noise, 2);

        std::filesystem::remove(file);
        std::filesystem::create_directory(file);
        document.set_noise_level(1);
        // After a save that worked, the next failure is told again.
        EXPECT_EQ(unsaved_settings(document).size(), 1u) << "a new failure after a save that worked";
        // An explicit save reports the failure through its false result but raises no second
        // notice.
        EXPECT_FALSE(document.save_settings());
        EXPECT_TRUE(unsaved_settings(document).empty()) << "the same failure";
    }

    // A full disk: the child's files cannot grow past a few bytes.
    std::filesystem::remove(file);
    // A small but complete settings file is written before the fork, so the child has something to
    // overwrite.
    dir.write("Orvanta.xml", "<Settings><Play Limiter=\"1\"/></Settings>");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // RLIMIT_FSIZE caps the child's files at 16 bytes. Ignoring SIGXFSZ makes an oversize
        // write fail with an error instead of killing the child.
        rlimit small { 16, 16 };
        setrlimit(RLIMIT_FSIZE, &small);
        signal(SIGXFSZ, SIG_IGN);
        std::size_t told = 0;
        {
            Document document;
            for (int level : { 2, 3 })
                document.set_limiter_level(level);
            told = unsaved_settings(document).size();
        }
        // The number of notices leaves the child as its exit status. _exit skips the exit handlers
        // and gtest teardown the child shares with the parent.
        _exit(int(told));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "notices told";
    // The failed saves must leave the earlier file whole.
    EXPECT_EQ(test::read_file(file), "<Settings><Play Limiter=\"1\"/></Settings>") << "the old file stays whole";
}

// Registering the timed start ends the waiting process and starts another:
// the settings register it again only when the schedule or the time of its
// next start changed. The steps run in turn, on 5 March 2007.
TEST_F(DocumentTest, SettingsRegisterTheTimedStartOnlyForANewScheduleOrNextStart)
{
    // A fake clock replaces the real one and starts at 8:00 on the day the march_5 helpers
    // describe.
    platform::ScopedService<platform::Clock, platform::headless::FakeClock> clock(
        platform::clock_slot(), 0, test::march_5_at(8, 0));
    Document document;
    Settings settings = document.get_settings();
    // insert returns a negative value on failure, so a non-negative result means the 10-to-11
    // period was added.
    ASSERT_GE(settings.schedule.insert(test::march_5_period(10, 11)), 0);
    document.apply_settings(settings);
    // Registrations are looked up under the program's full path, expanded from the path macro.
    const std::u16string program = os::expand_path_macros(u"%app_full_name%");
    // The first schedule applied registers the timed start once.
    ASSERT_EQ(timed_start->calls().size(), 1u);

    // The cases run in order and all change the same settings copy, so each one sees the periods
    // added before it.
    struct Case {
        std::string name;
        int clock_hour;
        std::function<void(Settings&)> change;
        bool registers;
        std::optional<int> next_hour; // of the pending start; none when cancelled
    } cases[] = {
        { "a folder", 8, [](Settings& s) { s.explorer_folder = u"/elsewhere"; }, false, 10 },
        { "the sort and the folder rows", 8,
            [](Settings& s) {
                s.sort = SortMode::SizeDesc;
                s.show_folders = !s.show_folders;
            },
            false, 10 },
        { "a task after the next one", 8,
            [&](Settings& s) { s.schedule.insert(test::march_5_period(12, 13)); }, true, 10 },
        { "an earlier task", 8, [&](Settings& s) { s.schedule.insert(test::march_5_period(9, 10)); }, true,
            9 },
        { "nothing, with its start still to come", 8, [](Settings&) {}, false, 9 },
        { "nothing, with its start passed", 9, [](Settings&) {}, true, 10 },
        { "the schedule emptied", 9, [](Settings& s) { s.schedule.clear(); }, true, std::nullopt },
        { "nothing, with none to start", 11, [](Settings&) {}, false, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets the clock to half past its hour before the settings are applied.
        clock->set_local_time(test::march_5_at(c.clock_hour, 30));
        const std::size_t before = timed_start->calls().size();
        c.change(settings);
        document.apply_settings(settings);
        EXPECT_EQ(timed_start->calls().size(), before + (c.registers ? 1 : 0));
        const auto pending = timed_start->pending(program);
        EXPECT_EQ(pending.has_value(), c.next_hour.has_value());
        if (pending && c.next_hour) {
            EXPECT_EQ(pending->hour, *c.next_hour);
        }
    }
    // Asked for by name, it is registered whatever changed.
    const std::size_t before = timed_start->calls().size();
    // Called directly, schedule_next_start registers even when nothing has changed.
    document.schedule_next_start();
    EXPECT_EQ(timed_start->calls().size(), before + 1);
}

// The order is built again only when the mode walks another way: a folder
// change keeps the shuffled order and the place in it.
TEST_F(DocumentTest, SettingsRebuildThePlayOrderOnlyForAModeThatWalksAnotherWay)
{
    Document document;
    const std::vector<std::u16string> paths { u"/m/0.wav", u"/m/1.wav", u"/m/2.wav" };
    fake_list(document, paths);
    Settings settings = document.get_settings();
    settings.play_mode = PlayMode::PlaylistOnce;
    document.apply_settings(settings);
    // The list starts at index 2, the last of three entries. In PlaylistOnce mode that item has no
    // next.
    document.set_play_list(u"/m/", entries(paths), 2, false);
    ASSERT_TRUE(document.play_item(2));
    EXPECT_FALSE(document.has_next()) << "the last item of a list played once";

    settings.play_mode = PlayMode::PlaylistRepeat;
    // Repeat wraps at the end of the order, so rebuilding it gives the last item a next.
    document.apply_settings(settings);
    EXPECT_TRUE(document.has_next()) << "built again to wrap";

    settings.play_mode = PlayMode::PlaylistShuffle;
    document.apply_settings(settings);
    // The shuffled order is rebuilt with the playing item first, so there is nothing before it.
    EXPECT_FALSE(document.has_previous()) << "built again, shuffled from the item that plays";
    ASSERT_TRUE(document.play_next());
    ASSERT_TRUE(document.has_previous());
    settings.explorer_folder = u"/elsewhere";
    document.apply_settings(settings);
    // A folder change does not touch the play order, so the place reached by play_next keeps its
    // previous entry.
    EXPECT_TRUE(document.has_previous()) << "the shuffled order and the place in it stay";
}

TEST_F(DocumentTest, QueriesAnswerTheIdleValues)
{
    // With no item loaded, every query returns zero or an empty string, and the codec falls back
    // to the codec in the settings. Each playback control and load_bookmarks returns false.
    Document document;
    EXPECT_FALSE(document.is_playing());
    EXPECT_FALSE(document.is_recording());
    EXPECT_EQ(document.get_sample_rate(), 0);
    EXPECT_EQ(document.get_bitrate_kbps(), 0);
    EXPECT_EQ(document.get_sample_rate_text(), u"");
    EXPECT_EQ(document.get_bitrate_text(), u"");
    EXPECT_EQ(document.get_codec(), document.get_settings().codec);
    EXPECT_EQ(document.get_current_file(), u"");
    EXPECT_EQ(document.get_remaining_seconds(), 0.0);
    EXPECT_EQ(document.get_position_fraction(), 0.0);
    EXPECT_TRUE(document.is_ok());
    EXPECT_FALSE(document.pause());
    EXPECT_FALSE(document.resume());
    EXPECT_FALSE(document.skip(5));
    EXPECT_FALSE(document.seek(0.5));
    EXPECT_FALSE(document.stop());
    EXPECT_FALSE(document.load_bookmarks());
}

TEST_F(DocumentTest, WhilePlayingTheQueriesReadTheReader)
{
    Document document;
    auto& media = fake_list(document, { u"/music/a.mp3" });
    auto reader = media.readers[u"/music/a.mp3"];
    ASSERT_TRUE(document.play_item(0));
    // Reader positions and lengths are in thousandths of a second. A position of 4000 in a length
    // of 10000 gives 4.0 s, a fraction of 0.4 and 6.0 s remaining.
    reader->position = 4000;
    EXPECT_TRUE(document.is_playing());
    EXPECT_EQ(document.get_sample_rate_text(), u"44kHz");
    EXPECT_EQ(document.get_bits_text(), u"16bit");
    EXPECT_EQ(document.get_bitrate_text(), u"128kbps");
    EXPECT_TRUE(document.is_stereo());
    EXPECT_EQ(document.get_codec(), u"PCM");
    EXPECT_EQ(document.get_title(), u"fake /music/a.mp3");
    EXPECT_EQ(document.get_current_file(), u"/music/a.mp3");
    EXPECT_DOUBLE_EQ(document.get_position_seconds(), 4.0);
    EXPECT_DOUBLE_EQ(document.get_position_fraction(), 0.4);
    EXPECT_DOUBLE_EQ(document.get_remaining_seconds(), 6.0);
    EXPECT_EQ(document.get_length(), 10000);
    // Recording cannot be turned on while an item plays.
    document.set_can_record(true);
    EXPECT_FALSE(document.can_record());
    reader->position = 12000; // a reader past its stated length
    // Remaining time stops at zero and never goes negative.
    EXPECT_EQ(document.get_remaining_seconds(), 0.0);
    reader->length = 0;
    // A length of zero yields a fraction of 0.0 rather than a division by zero.
    EXPECT_EQ(document.get_position_fraction(), 0.0);
}

TEST_F(DocumentTest, SkipAndSeekStayInsideTheItem)
{
    Document document;
    auto& media = fake_list(document, { u"/music/a.wav" });
    auto reader = media.readers[u"/music/a.wav"];
    ASSERT_TRUE(document.play_item(0));
    reader->length = 1000000; // 1000 seconds

    // Each case puts the reader at from, moves, and checks the result and the position the reader
    // ends up at. skip takes seconds and seek takes a fraction, and both stop at 0 and at the
    // length. NaN and infinite inputs return false and leave the position alone.
    struct Case {
        const char* name;
        std::int64_t from;
        bool (*move)(Document&);
        bool result;
        std::int64_t lands;
    } cases[] = {
        { "back 10 s at 4 s", 4000, [](Document& d) { return d.skip(-10); }, true, 0 },
        { "on 10 s", 4000, [](Document& d) { return d.skip(10); }, true, 14000 },
        { "past the end", 999000, [](Document& d) { return d.skip(30); }, true, 1000000 },
        { "half", 0, [](Document& d) { return d.seek(0.5); }, true, 500000 },
        { "below 0", 7000, [](Document& d) { return d.seek(-0.5); }, true, 0 },
        { "beyond 1", 7000, [](Document& d) { return d.seek(3); }, true, 1000000 },
        { "not a number", 7000, [](Document& d) { return d.seek(std::nan("")); }, false, 7000 },
        { "infinite step", 7000, [](Document& d) { return d.skip(HUGE_VAL); }, false, 7000 },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reader->position = c.from;
        EXPECT_EQ(c.move(document), c.result);
        EXPECT_EQ(reader->position, c.lands);
    }
}

// The slider spans the audio: tags before it (time 0 two seconds into the
// file's units) are none of it.
TEST_F(DocumentTest, TheFractionAndItsSeekSpanTheAudioOnly)
{
    Document document;
    auto& media = fake_list(document, { u"/music/tagged.mp3" });
    auto reader = media.readers[u"/music/tagged.mp3"];
    ASSERT_TRUE(document.play_item(0));
    reader->start = 2000;
    reader->length = 12000;
    // The fraction is counted from start to length: (7000 - 2000) / (12000 - 2000) = 0.5. A
    // position before start reads as 0.0.
    for (const auto& [position, fraction] :
        { std::pair { 0, 0.0 }, { 2000, 0.0 }, { 7000, 0.5 }, { 12000, 1.0 } }) {
        reader->position = position;
        EXPECT_DOUBLE_EQ(document.get_position_fraction(), fraction) << position;
    }
    // seek maps a fraction back onto the same span: 2000 + 0.25 × 10000 = 4500.
    for (const auto& [fraction, lands] : { std::pair { 0.0, 2000 }, { 0.25, 4500 }, { 1.0, 12000 } }) {
        ASSERT_TRUE(document.seek(fraction));
        EXPECT_EQ(reader->position, lands) << fraction;
    }
}

TEST_F(DocumentTest, PlayItemLetsTheModeChooseAnIndexOutsideTheList)
{
    test::FakeMedia* media = nullptr;
    Document document;
    // Files are added to the fake media only after the Document exists, since fake_media is given
    // the Document.
    media = &fake_media(document);
    for (const auto* path : { u"/m/0.wav", u"/m/1.wav", u"/m/2.wav" })
        media->add(path);

    // Each case sets a mode, a list whose current entry is current, and an index outside the list.
    // The table records which file the mode chooses. In PlaylistRepeat, for example, index -1 with
    // current 2 plays entry 2, and index 99 with current 1 plays entry 1.
    struct Case {
        PlayMode mode;
        int current, index;
        std::u16string plays;
    } cases[] = {
        { PlayMode::SingleOnce, 2, -1, u"/m/0.wav" },
        { PlayMode::SingleRepeat, 2, 3, u"/m/0.wav" },
        { PlayMode::PlaylistOnce, 2, -1, u"/m/0.wav" },
        { PlayMode::PlaylistRepeat, 2, -1, u"/m/2.wav" }, // the current entry of the order
        { PlayMode::PlaylistRepeat, 1, 99, u"/m/1.wav" },
    };

    for (const auto& c : cases) {
        document.set_play_mode(c.mode);
        document.set_play_list(u"/m/", entries({ u"/m/0.wav", u"/m/1.wav", u"/m/2.wav" }), c.current, false);
        EXPECT_TRUE(document.play_item(c.index));
        EXPECT_EQ(document.get_current_file(), c.plays);
    }
    // Shuffle: the entry after the current one, in an order drawn the same way.
    PlayOrder::seed(7);
    document.set_play_mode(PlayMode::PlaylistShuffle);
    document.set_play_list(u"/m/", entries({ u"/m/0.wav", u"/m/1.wav", u"/m/2.wav" }), 1, false);
    ASSERT_TRUE(document.play_item(-1));
    PlayOrder::seed(7);
    PlayOrder same;
    same.build(3, 1, PlayMode::PlaylistShuffle);
    // The local order is built for three entries from current entry 1. Its second place, turned
    // into a path digit, is the file expected to play.
    EXPECT_EQ(document.get_current_file(),
        u"/m/" + std::u16string(1, char16_t(u'0' + same.entries()[1])) + u".wav");
    EXPECT_NE(document.get_current_file(), u"/m/1.wav");
}

TEST_F(DocumentTest, AnEmptyPlayListOrAnUnreadableFilePlaysNothing)
{
    Document document;
    fake_list(document, { u"/m/good.wav" });
    ASSERT_TRUE(document.play_item(0));
    // The list is replaced by an empty one while an item plays.
    document.set_play_list(u"/m/", {}, -1, false);
    document.notify();
    EXPECT_FALSE(document.play_item(0));
    EXPECT_EQ(document.get_title(), u"");
    EXPECT_FALSE(document.play_next());
    EXPECT_FALSE(document.play_previous());

    document.stop();
    document.set_play_list(u"/m/", entries({ u"/m/missing.wav" }), 0, false);
    // A list entry that no reader can open fails to play.
    EXPECT_FALSE(document.play_item(0));
    EXPECT_FALSE(document.is_playing());
    // The failed start is reported until the tick moves on.
    EXPECT_FALSE(document.is_ok());
    // Even after the failure, the current file still names the missing entry.
    EXPECT_EQ(document.get_current_file(), u"/m/missing.wav");
    document.on_timer();
    EXPECT_TRUE(document.is_ok());
}

TEST_F(DocumentTest, PlaylistEntriesAreResolvedInTheListsFolderAndTitledByTheList)
{
    Document document;
    auto& media = fake_media(document);
    media.add(u"/lists/songs/a.mp3");
    // The entry is relative and written with a backslash. It resolves inside the list file's
    // folder, /lists/, and its title attribute overrides the reader's title.
    auto list = entries({ u"songs\\a.mp3" });
    list[0].attributes[u"title"] = u"Song A";
    document.set_play_list(u"/lists/mix.m3u", list, 0, false);
    ASSERT_TRUE(document.play_item(0));
    EXPECT_EQ(document.get_current_file(), u"/lists/songs/a.mp3");
    EXPECT_EQ(document.get_title(), u"Song A");
}

TEST_F(DocumentTest, AnItemThatPlaysItselfIsPausedThroughItsChain)
{
    Document document;
    auto& media = fake_list(document, { u"/m/a.wma" });
    auto reader = media.readers[u"/m/a.wma"];
    ASSERT_TRUE(document.play_item(0));
    // This reader records each seek request it receives. Starting to play adds -2, pause adds -1,
    // and resume adds -2 again.
    EXPECT_EQ(reader->seeks, (std::vector<std::int64_t> { -2 }));
    EXPECT_TRUE(document.pause());
    EXPECT_TRUE(document.is_paused());
    EXPECT_TRUE(document.resume());
    EXPECT_FALSE(document.is_paused());
    EXPECT_EQ(reader->seeks, (std::vector<std::int64_t> { -2, -1, -2 }));
}

// The tick at the end of each item, by mode: which item plays next, or none.
TEST_F(DocumentTest, TheTickMovesOnByThePlayMode)
{
    Document document;
    const std::vector<std::u16string> paths { u"/m/0.wav", u"/m/1.wav", u"/m/2.wav" };
    auto& media = fake_list(document, paths);

    // start is the first item played, and segments_only is the last argument of set_play_list. For
    // example, PlaylistRepeat starting at 1 plays 2, 0, 1, 2, 0, 1 at the six ends, and
    // PlaylistOnce from 0 plays 1, 2 and then stops.
    struct Case {
        PlayMode mode;
        int start;
        bool segments_only;
        // The items that play after each end, "-" once stopped.
        std::string then;
    } cases[] = {
        { PlayMode::SingleOnce, 1, false, "-" },
        { PlayMode::SingleRepeat, 1, false, "111" },
        { PlayMode::PlaylistOnce, 0, false, "12-" },
        { PlayMode::PlaylistOnce, 2, false, "-" },
        { PlayMode::PlaylistRepeat, 1, false, "201201" },
        { PlayMode::PlaylistOnce, 0, true, "-" },
        { PlayMode::PlaylistRepeat, 0, true, "-" },
        { PlayMode::SingleRepeat, 0, true, "00" },
    };

    for (const auto& c : cases) {
        // The trace value combines mode and start: mode 3 starting at 1 shows as 31.
        SCOPED_TRACE(int(c.mode) * 10 + c.start);
        document.set_play_mode(c.mode);
        document.set_play_list(u"/m/", entries(paths), c.start, c.segments_only);
        ASSERT_TRUE(document.play_item(c.start));
        std::string played;
        for (std::size_t step = 0; step < c.then.size(); ++step) {
            // Not yet at its end: the tick only reports the position.
            document.on_timer();
            ASSERT_TRUE(document.is_playing());
            // Marking the playing reader's end makes the next tick move on by the mode.
            media.readers[document.get_current_file()]->end = true;
            document.on_timer();
            if (!document.is_playing()) {
                played += '-';
                break;
            }
            // In each "/m/N.wav" path, index 3 holds the digit N.
            played += char('0' + (document.get_current_file()[3] - u'0'));
        }
        EXPECT_EQ(played, c.then);
        document.stop();
    }
}

TEST_F(DocumentTest, ShuffleWalksFiveRoundsAndWrapsOn)
{
    Document document;
    const std::vector<std::u16string> paths { u"/m/0.wav", u"/m/1.wav", u"/m/2.wav" };
    auto& media = fake_list(document, paths);
    document.set_play_mode(PlayMode::PlaylistShuffle);
    document.set_play_list(u"/m/", entries(paths), 2, false);
    ASSERT_TRUE(document.play_item(2));
    // The first item is counted, and the 17 ends after it make 18 plays in all.
    std::map<std::u16string, int> counts { { document.get_current_file(), 1 } };
    for (int i = 0; i < 17; ++i) {
        media.readers[document.get_current_file()]->end = true;
        document.on_timer();
        ASSERT_TRUE(document.is_playing());
        counts[document.get_current_file()]++;
    }
    // 18 items: every file six times, whatever the draw.
    for (const auto& path : paths)
        EXPECT_EQ(counts[path], 6);
}

TEST_F(DocumentTest, TheTickNotifiesPositionWhilePlayingAndTheEndWithState)
{
    Document document;
    auto& media = fake_list(document, { u"/m/a.wav" });
    auto reader = media.readers[u"/m/a.wav"];
    document.notify();
    // The view is created after the constructor's flags have gone out, so it hears only what the
    // ticks send. on_timer delivers those updates itself.
    RecordingView view;
    ASSERT_TRUE(document.play_item(0));
    document.on_timer();
    reader->end = true;
    document.on_timer();
    document.on_timer();
    std::vector<std::string> seen;
    for (const auto& c : view.seen)
        seen.push_back(flags(c));
    // Playing: position; the end: position and state (the stop's state goes
    // with it); stopped: nothing more.
    EXPECT_EQ(seen, (std::vector<std::string> { "-ps-", "-ps-" }));
}

TEST_F(DocumentTest, PreviousAndNextFollowTheOrder)
{
    Document document;
    document.set_play_mode(PlayMode::PlaylistOnce);
    fake_list(document, { u"/m/0.wav", u"/m/1.wav", u"/m/2.wav" });
    // With nothing playing, there is no next.
    EXPECT_FALSE(document.has_next()); // not playing
    ASSERT_TRUE(document.play_item(0));
    EXPECT_TRUE(document.has_next());
    EXPECT_FALSE(document.has_previous());
    // At the start, previous plays the first entry again.
    EXPECT_TRUE(document.play_previous());
    EXPECT_EQ(document.get_current_file(), u"/m/0.wav");
    EXPECT_TRUE(document.play_next());
    EXPECT_TRUE(document.play_next());
    EXPECT_EQ(document.get_current_file(), u"/m/2.wav");
    EXPECT_FALSE(document.has_next());
    EXPECT_TRUE(document.has_previous());
    // Past the end the last entry plays again.
    EXPECT_TRUE(document.play_relative(5));
    EXPECT_EQ(document.get_current_file(), u"/m/2.wav");
}

TEST_F(DocumentTest, StopEndsPlaybackAndForgetsTheItem)
{
    Document document;
    fake_list(document, { u"/m/a.wav" });
    ASSERT_TRUE(document.play_item(0));
    document.notify();
    EXPECT_TRUE(document.stop());
    EXPECT_FALSE(document.is_playing());
    EXPECT_EQ(document.get_current_item().path, u"");
    EXPECT_EQ(document.get_current_file(), u"");
    // Stopping when nothing plays returns false.
    EXPECT_FALSE(document.stop());
}

TEST_F(DocumentTest, BookmarksAreAddedAtThePlayPositionAndSaved)
{
    Document document;
    auto& media = fake_media(document);
    const std::string file = dir.write("a.wav", "");
    const std::u16string path(file.begin(), file.end());
    auto reader = media.add(path);
    // The list has an empty folder, so the entry's absolute path is used as it is.
    document.set_play_list(u"", entries({ path }), 0, false);
    ASSERT_TRUE(document.play_item(0));
    reader->position = 2500;
    // The mark is taken at the reader's position of 2500, named "Bookmark", and saved right away
    // to the path plus ".bm".
    document.add_bookmark();
    EXPECT_EQ(document.get_bookmarks().mark_count(), 1);
    RangeMarkList saved = RangeMarkList::load(path + u".bm");
    ASSERT_EQ(saved.mark_count(), 1);
    EXPECT_EQ(saved.mark(0).position, 2500);
    EXPECT_EQ(saved.mark(0).name, u"Bookmark");
    // Replacing the list through its reference empties it in memory only. load_bookmarks then
    // reads the saved mark back from disk.
    document.get_bookmarks() = RangeMarkList();
    EXPECT_TRUE(document.load_bookmarks());
    EXPECT_EQ(document.get_bookmarks().mark_count(), 1);
}

// A mark that would make the bookmark file too large for a load to read is not written: the
// file keeps its marks, the document shows them, and the user is told.
TEST_F(DocumentTest, AMarkThatWouldMakeTheFileTooLargeToReadIsToldAndTheFileStays)
{
    Document document;
    auto& media = fake_media(document);
    const std::string file = dir.write("a.wav", "");
    const std::u16string path(file.begin(), file.end());
    RangeMarkList marks;
    marks.insert(1000, u"Intro", true);
    marks.insert(4000, u"Chorus", false);
    ASSERT_TRUE(marks.save(path + u".bm"));
    const std::string held = test::read_file(file + ".bm");
    // XmlSizeLimit lowers the readable size to exactly the two-mark file. Any larger file could
    // not be loaded again.
    const test::XmlSizeLimit lowered(held.size());
    auto reader = media.add(path);
    document.set_play_list(u"", entries({ path }), 0, false);
    ASSERT_TRUE(document.play_item(0));
    reader->position = 2500;
    document.add_bookmark();
    // The refused mark raises one bookmarks_unsaved notice naming the bookmark file, and nothing
    // else.
    EXPECT_EQ(document.take_notices(),
        (std::vector<Notice> { { Notice::Kind::bookmarks_unsaved, path + u".bm", u"" } }));
    EXPECT_EQ(test::read_file(file + ".bm"), held);
    // The document shows the two marks from the file, not the refused one at 2500.
    EXPECT_EQ(document.get_bookmarks().mark_count(), 2) << "the marks the file holds";
    document.stop();
}

// A file played alone reads only its checked segments, and the whole of it
// when none is checked or its coding reads no segments; with the other files
// it always plays whole.
TEST_F(DocumentTest, AFilePlayedAloneReadsItsCheckedSegmentsOrElseTheWholeFile)
{
    enum class Marks { none, unchecked, one_checked };
    // opened lists, for each time the file was opened, how many segments were asked for, with -1
    // meaning the whole file. A coding that reads no segments is first asked for the one checked
    // segment and then opened whole, which gives {1, -1}.
    struct Case {
        const char* name;
        Marks marks;
        bool alone;
        bool segment_reading;
        std::vector<int> opened; // played segments asked for per open, -1 whole
    } cases[] = {
        { "no bookmarks", Marks::none, true, true, { -1 } },
        { "none checked", Marks::unchecked, true, true, { -1 } },
        { "one checked", Marks::one_checked, true, true, { 1 } },
        { "a coding without segments", Marks::one_checked, true, false, { 1, -1 } },
        { "with the other files", Marks::one_checked, false, true, { -1 } },
    };
    Document document;
    auto& media = fake_media(document);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.write("take.wav", "");
        const std::u16string path(file.begin(), file.end());
        // The bookmark file of the previous case is removed, so each case starts from its own
        // marks.
        std::remove((file + ".bm").c_str());
        if (c.marks != Marks::none) {
            RangeMarkList marks;
            marks.insert(1000, u"Start", false);
            marks.insert(4000, u"Middle", c.marks == Marks::one_checked);
            ASSERT_TRUE(marks.save(path + u".bm"));
        }
        media.add(path);
        // The fake's records of opened segments and whole-only files are cleared for each case.
        media.segments.clear();
        media.whole_only.clear();
        if (!c.segment_reading)
            media.whole_only.insert(path);
        // The last argument is the case's alone flag. The single-entry list is the same in every
        // case.
        document.set_play_list(u"", entries({ path }), 0, c.alone);
        EXPECT_TRUE(document.play_item(0));
        EXPECT_EQ(media.segments, c.opened);
        document.stop();
    }
}
