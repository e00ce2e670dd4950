/*
 * Tests Settings: its defaults, the exact XML it saves, and how load reads each value back, clamps
 * it or rejects it. It also checks how with_edit merges a form's copy into the current settings,
 * and that saving never leaves a half-written file. The SettingsFile fixture gives each test a
 * temporary folder and a registry file scoped to it. seed_keys creates hardware-key entries there,
 * and their number decides how many button commands Settings keeps. full_record moves every field
 * away from its default, and full_file is the exact text that saving it must produce with two keys
 * seeded.
 */
#include "model/Settings.h"

#include "os/PathMacros.h"
#include "os/Registry.h"
#include "os/XmlNode.h"
#include "platform/core/Utf8.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::u16string u16(const std::string& s)
{
    return platform::from_utf8(s);
}

// Always half past the hour, so every written time shows 30 minutes.
liba::DateTime at(int day, int hour)
{
    liba::DateTime time;
    time.set_date(2007, 3, day);
    time.set_time(hour, 30, 0);
    return time;
}

// Every field away from its default.
Settings full_record()
{
    Settings s;
    s.channels = 2;
    s.bits = 8;
    s.samples = 44100;
    // A negative bitrate is kept and written as it is.
    s.bitrate = -16000;
    s.codec = u"ADPCM";
    s.default_folder = true;
    // Non-ASCII letters, an ampersand and quotes test attribute escaping: full_file holds &amp;
    // and &quot;.
    s.folder = u"/rec/\u00e9t\u00e9 & \"co\"";
    s.date_folder = true;
    // The < is written as &lt;, while > stays as it is.
    s.prefix = u"memo <1>";
    s.include_date = true;
    s.record_turn_off = 30;
    s.volume = 0.25;
    s.play_mode = PlayMode::PlaylistShuffle;
    s.play_turn_off = 60;
    s.associate_mp3_cmd = u"mp3 cmd";
    s.associate_wav_cmd = u"wav cmd";
    s.associate_m3u_cmd = u"m3u cmd";
    s.associate_ogg_cmd = u"ogg cmd";
    s.associate_wma_cmd = u"wma cmd";
    s.associate_mp3_icon = u"mp3 icon";
    s.associate_wav_icon = u"wav icon";
    s.associate_m3u_icon = u"m3u icon";
    s.associate_ogg_icon = u"ogg icon";
    s.associate_wma_icon = u"wma icon";
    s.vas_on = true;
    // A load always sets this back to true, so no attribute for it appears in full_file.
    s.input_enabled = false;
    s.vas = 0.125;
    s.input = 0.75;
    // Two commands, one of them empty, to match the two keys that the saving tests seed.
    s.buttons = { u"Play", u"" };
    s.unmap_when_inactive = false;
    s.joy_left_action = u"Previous";
    s.joy_right_action = u"Next";
    // equalizer[0] to equalizer[2] are written as the elements Equalizer1 to Equalizer3.
    s.equalizer[0] = EqualizerBand(100.5, -3.0, 1.5, true);
    s.equalizer[1] = EqualizerBand(1000.0, 6.0, 2.0, false);
    s.equalizer[2] = EqualizerBand(8000.0, 0.5, 0.25, true);
    s.show_folders = false;
    s.explorer_folder = u"/music";
    // Written as NAME_DESC rather than as the enumerator's name.
    s.sort = SortMode::NameDesc;
    s.speed = 1.5;
    s.pitch_lock = true;
    s.schedule.insert({ at(5, 14), at(5, 15) });
    s.schedule.insert({ at(6, 8), at(6, 9) });
    s.booster = 1;
    s.noise = 2;
    s.limiter = 3;
    s.language = u"Deutsch";
    // The path macro is written unexpanded.
    s.skin = u"%app_path%/skins/Blue/Blue.skin";
    return s;
}

// The file full_record() writes, byte for byte.
const char* const full_file = R"(<Settings>
	<Record Codec="ADPCM" Channels="2" Bits="8" Samples="44100" Bitrate="-16000" DefaultFolder="true" Folder="/rec/été &amp; &quot;co&quot;" DateFolder="true" Prefix="memo &lt;1>" IncludeDate="true" TurnOff="30" VASOn="true" Vas="0.125000" Input="0.750000" />
	<Play Volume="0.250000" Mode="PlaylistShuffle" TurnOff="60" AssociateMP3Cmd="mp3 cmd" AssociateWAVCmd="wav cmd" AssociateM3UCmd="m3u cmd" AssociateOGGCmd="ogg cmd" AssociateWMACmd="wma cmd" AssociateMP3Icon="mp3 icon" AssociateWAVIcon="wav icon" AssociateM3UIcon="m3u icon" AssociateOGGIcon="ogg icon" AssociateWMAIcon="wma icon" Booster="1" Noise="2" Limiter="3" Speed="1.500000" PitchLock="true" />
	<Language Language="Deutsch" />
	<Buttons Button0="Play" Button1="" UnmapWhenInactive="false" JoyLeftAction="Previous" JoyRightAction="Next" />
	<FileExplorer ShowFolders="false" Folder="/music" Sort="NAME_DESC" />
	<Skin Skin="%app_path%/skins/Blue/Blue.skin" />
	<Equalizer1 Frequency="100.500000" Amplitude="-3.000000" Width="1.500000" Active="true" />
	<Equalizer2 Frequency="1000.000000" Amplitude="6.000000" Width="2.000000" Active="false" />
	<Equalizer3 Frequency="8000.000000" Amplitude="0.500000" Width="0.250000" Active="true" />
	<Schedule>
		<Task Begin="2007 03 05 14 30 00" End="2007 03 05 15 30 00" />
		<Task Begin="2007 03 06 08 30 00" End="2007 03 06 09 30 00" />
	</Schedule>
</Settings>
)";

// Registry key under which seed_keys adds one subkey per hardware key; the tests vary only how
// many subkeys it has.
constexpr std::u16string_view keys = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shell\\Keys";

class SettingsFile : public ::testing::Test {
protected:
    // The device lists this many hardware keys.
    void seed_keys(int count)
    {
        // Each pass adds one distinctly named subkey, so count subkeys exist afterwards.
        for (int i = 0; i < count; ++i)
            os::registry_write_string(std::u16string(keys) + u"\\" + u16(std::to_string(0xC1 + i)), u"", u"");
    }

    // Files live in the test's temporary folder, and the default name is the one the tests read
    // back through dir.file.
    std::u16string path(const std::string& name = "Orvanta.xml") const { return u16(dir.file(name)); }

    Settings saved_and_loaded(const Settings& original)
    {
        // EXPECT, so a failed save still goes on to the load and its own checks.
        EXPECT_TRUE(original.save(path()));
        Settings loaded;
        loaded.load(path());
        return loaded;
    }

    test::TempDir dir;
    // Scoped to the fixture, so each test starts with no hardware keys unless it seeds some.
    os::ScopedRegistryFile registry { dir.file("registry") };
};

}

TEST_F(SettingsFile, DefaultsWithoutHardwareKeys)
{
    const Settings s;
    // The expanded documents folder is the default for both folder fields.
    const std::u16string documents = os::expand_path_macros(u"%my_documents%");
    EXPECT_FALSE(documents.empty());
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(s.bits, 16);
    EXPECT_EQ(s.samples, 22050);
    EXPECT_EQ(s.bitrate, 32000);
    EXPECT_EQ(s.codec, u"mp3");
    EXPECT_FALSE(s.default_folder);
    EXPECT_EQ(s.folder, documents);
    EXPECT_FALSE(s.date_folder);
    EXPECT_EQ(s.prefix, u"");
    EXPECT_FALSE(s.include_date);
    EXPECT_EQ(s.record_turn_off, 0);
    EXPECT_EQ(s.volume, 1.0);
    EXPECT_EQ(s.play_mode, PlayMode::SingleOnce);
    EXPECT_EQ(s.play_turn_off, 0);
    for (const auto* saved : { &s.associate_mp3_cmd, &s.associate_wav_cmd, &s.associate_m3u_cmd,
             &s.associate_ogg_cmd, &s.associate_wma_cmd, &s.associate_mp3_icon, &s.associate_wav_icon,
             &s.associate_m3u_icon, &s.associate_ogg_icon, &s.associate_wma_icon })
        EXPECT_EQ(*saved, u"");
    EXPECT_FALSE(s.vas_on);
    EXPECT_TRUE(s.input_enabled);
    EXPECT_EQ(s.vas, 0.5);
    EXPECT_EQ(s.input, 0.5);
    EXPECT_TRUE(s.buttons.empty());
    EXPECT_TRUE(s.unmap_when_inactive);
    EXPECT_EQ(s.joy_left_action, u"Rewind");
    EXPECT_EQ(s.joy_right_action, u"Forward");
    const double frequencies[] = { 200.0, 400.0, 800.0 };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.equalizer[i].frequency, frequencies[i]);
        EXPECT_EQ(s.equalizer[i].gain, 0.0);
        EXPECT_EQ(s.equalizer[i].width, 1.0) << "the band filter's own width: at 0 it does nothing";
        EXPECT_FALSE(s.equalizer[i].active);
    }
    EXPECT_TRUE(s.show_folders);
    EXPECT_EQ(s.explorer_folder, documents);
    EXPECT_EQ(s.sort, SortMode::Name);
    EXPECT_EQ(s.speed, 1.0);
    EXPECT_FALSE(s.pitch_lock);
    EXPECT_TRUE(s.schedule.empty());
    EXPECT_EQ(s.booster, 0);
    EXPECT_EQ(s.noise, 0);
    EXPECT_EQ(s.limiter, 0);
    EXPECT_EQ(s.language, u"English");
    EXPECT_EQ(s.skin, u"%app_path%/skins/Default/Default.skin");
    EXPECT_EQ(s.language_file(), u"%app_path%/English.lng");
    EXPECT_EQ(Settings::file_path(), u"%app_path%/Orvanta.xml");

    // No keys: the file holds no "Button" attributes.
    ASSERT_TRUE(s.save(path()));
    // Without keys, the Buttons element starts straight with UnmapWhenInactive.
    EXPECT_NE(
        test::read_file(dir.file("Orvanta.xml")).find("<Buttons UnmapWhenInactive="), std::string::npos);
}

TEST_F(SettingsFile, OneKeyCommandPerHardwareKey)
{
    seed_keys(3);
    Settings s;
    // Three keys give three empty commands.
    EXPECT_EQ(s.buttons, std::vector<std::u16string>(3));
}

TEST_F(SettingsFile, WritesEveryFieldInItsForm)
{
    // Two keys, so both of full_record's buttons are kept; with fewer keys the extra commands are
    // dropped, as KeyCommandsFollowTheDevicesKeys shows.
    seed_keys(2);
    ASSERT_TRUE(full_record().save(path()));
    // Compared byte for byte, so order, number format and escaping are all fixed.
    EXPECT_EQ(test::read_file(dir.file("Orvanta.xml")), full_file);
}

TEST_F(SettingsFile, EveryFieldRoundTrips)
{
    seed_keys(2);
    // full.xml is a different file from the one saved below, so the comparison proves the load
    // rather than a file left over.
    dir.write("full.xml", full_file);
    Settings loaded;
    loaded.load(path("full.xml"));
    EXPECT_TRUE(loaded.input_enabled); // never stored: every start records
    ASSERT_TRUE(loaded.save(path()));
    // Loading and then saving reproduces every byte, so no field is lost or reformatted.
    EXPECT_EQ(test::read_file(dir.file("Orvanta.xml")), full_file);

    // A copy is independent.
    Settings copy = loaded;
    copy.schedule.clear();
    // Changing the copy's schedule and buttons must not reach the loaded settings.
    copy.buttons[0] = u"Stop";
    EXPECT_EQ(loaded.schedule.size(), 2);
    EXPECT_EQ(loaded.buttons[0], u"Play");
}

// The settings form edits a copy while the program goes on: each field takes the user's edit
// when there is one, and otherwise what it holds by the time the form closes.
TEST_F(SettingsFile, AnEditTakesWhatTheUserChangedAndKeepsWhatChangedMeanwhile)
{
    seed_keys(2);
    const Settings opened;
    const auto written = [this](const Settings& settings) {
        EXPECT_TRUE(settings.save(path()));
        return test::read_file(dir.file("Orvanta.xml"));
    };
    // With no edits, the held record wins field by field; with every field edited, the edits win.
    // Both give full_file.
    EXPECT_EQ(written(full_record().with_edit(opened, opened)), full_file) << "every field changed meanwhile";
    EXPECT_EQ(written(opened.with_edit(opened, full_record())), full_file) << "every field edited";

    Settings held = opened;
    held.explorer_folder = u"/handed/over";
    held.play_mode = PlayMode::PlaylistRepeat;
    held.input_enabled = false;
    Settings edited = opened;
    edited.play_mode = PlayMode::PlaylistShuffle;
    edited.equalizer[1].gain = 6.0;
    // explorer_folder and input_enabled changed only in held, play_mode changed in both, and
    // equalizer[1] changed only in edited.
    const Settings merged = held.with_edit(opened, edited);
    EXPECT_EQ(merged.explorer_folder, u"/handed/over");
    EXPECT_EQ(merged.play_mode, PlayMode::PlaylistShuffle) << "changed both ways: the user's edit wins";
    EXPECT_EQ(merged.equalizer[1], edited.equalizer[1]);
    EXPECT_EQ(merged.equalizer[0], opened.equalizer[0]);
    EXPECT_FALSE(merged.input_enabled) << "never stored, never edited";

    // A period that started meanwhile left the schedule; the user added another.
    Settings scheduled = opened;
    scheduled.schedule.insert({ at(5, 14), at(5, 15) });
    Settings started = scheduled;
    started.schedule.clear();
    Settings added = scheduled;
    added.schedule.insert({ at(6, 8), at(6, 9) });
    // The schedule merges as Schedule::with_edit does: the started period stays off and the added
    // one goes on.
    const Schedule schedule = started.with_edit(scheduled, added).schedule;
    ASSERT_EQ(schedule.size(), 1);
    EXPECT_EQ(schedule[0], ScheduleTask(at(6, 8), at(6, 9)));
}

// Folders copied from older systems have Latin-1 names: the file stays valid
// text and the folders are found again.
TEST_F(SettingsFile, FoldersWhoseNamesAreNotUtf8ComeBack)
{
    Settings original;
    // Code units 0xDCxx are lone surrogates. As the expectation below shows for 0xDCE8, they are
    // saved as a file: URI with the byte after DC percent-escaped, and loaded back to the same
    // code unit.
    original.folder = u"/home/u/Aufnahmen\xDCE4";
    original.explorer_folder = u"/home/u/fr\xDCE8re/sub";
    const Settings loaded = saved_and_loaded(original);
    EXPECT_EQ(loaded.folder, original.folder);
    EXPECT_EQ(loaded.explorer_folder, original.explorer_folder);
    const std::string bytes = test::read_file(dir.file("Orvanta.xml"));
    // The saved file is still valid UTF-8 despite the lone surrogates.
    EXPECT_TRUE(platform::is_utf8(bytes));
    EXPECT_NE(bytes.find("Folder=\"file:///home/u/fr%E8re/sub\""), std::string::npos) << bytes;
}

TEST_F(SettingsFile, NumbersIgnoreTheCLocale)
{
    // A locale whose decimal separator is a comma, built for this test.
    test::TempDir locales;
    if (!test::have_tool("localedef"))
        GTEST_SKIP() << "localedef not installed";
    // Compiles the de_DE definition into the temporary folder, which LOCPATH then points to.
    test::run_tool({ "localedef", "-i", "de_DE", "-f", "UTF-8", locales.file("de_DE.UTF-8") });
    const char* old_path = std::getenv("LOCPATH");
    // Kept so the variable can be restored afterwards, or removed if it was unset.
    const std::string saved_path = old_path ? old_path : "";
    setenv("LOCPATH", locales.path().c_str(), 1);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (!german) {
        // Restored before skipping, so later tests see the old search path.
        old_path ? setenv("LOCPATH", saved_path.c_str(), 1) : unsetenv("LOCPATH");
        GTEST_SKIP() << "no de_DE locale";
    }
    char sample[16];
    std::snprintf(sample, sizeof sample, "%f", 0.5);
    // Confirms that printf now uses a comma, so a point in the saved file shows that the save
    // ignores the locale.
    EXPECT_STREQ(sample, "0,500000"); // the locale is in force

    Settings s;
    s.volume = 0.5;
    s.equalizer[1].gain = -2.75;
    const Settings back = saved_and_loaded(s);
    const std::string written = test::read_file(dir.file("Orvanta.xml"));

    // The locale and LOCPATH are restored before the checks; the locale goes back to C, not to
    // whatever was in force before.
    std::setlocale(LC_ALL, "C");
    old_path ? setenv("LOCPATH", saved_path.c_str(), 1) : unsetenv("LOCPATH");
    // Written with a decimal point although the locale uses a comma.
    EXPECT_NE(written.find("Volume=\"0.500000\""), std::string::npos);
    EXPECT_EQ(back.volume, 0.5);
    EXPECT_EQ(back.equalizer[1].gain, -2.75);
}

TEST_F(SettingsFile, MalformedValuesKeepTheirField)
{
    struct Case {
        const char* element;
        const char* attribute;
        const char* text;
        std::function<bool(const Settings&)> holds;
    } cases[] = {
        { "Record", "Channels", "abc", [](const Settings& s) { return s.channels == 1; } },
        { "Record", "Channels", "", [](const Settings& s) { return s.channels == 1; } },
        { "Record", "Channels", "  ", [](const Settings& s) { return s.channels == 1; } },
        { "Record", "Channels", " 2 ", [](const Settings& s) { return s.channels == 2; } },
        // Not wholly a number, as another locale's comma is not.
        { "Record", "Channels", "2 ch", [](const Settings& s) { return s.channels == 1; } },
        { "Record", "DefaultFolder", "yes", [](const Settings& s) { return !s.default_folder; } },
        { "Record", "DefaultFolder", "TRUE", [](const Settings& s) { return s.default_folder; } },
        { "Record", "DefaultFolder", "1", [](const Settings& s) { return s.default_folder; } },
        { "Record", "DefaultFolder", "tRUE", [](const Settings& s) { return !s.default_folder; } },
        { "Buttons", "UnmapWhenInactive", "False", [](const Settings& s) { return !s.unmap_when_inactive; } },
        { "Buttons", "UnmapWhenInactive", "no", [](const Settings& s) { return s.unmap_when_inactive; } },
        { "Play", "Mode", "shuffle", [](const Settings& s) { return s.play_mode == PlayMode::SingleOnce; } },
        { "Play", "Mode", "PlaylistShuffle",
            [](const Settings& s) { return s.play_mode == PlayMode::PlaylistShuffle; } },
        { "Play", "Mode", "4", [](const Settings& s) { return s.play_mode == PlayMode::SingleOnce; } },
        { "FileExplorer", "Sort", "name", [](const Settings& s) { return s.sort == SortMode::Name; } },
        { "FileExplorer", "Sort", "SIZE_DESC",
            [](const Settings& s) { return s.sort == SortMode::SizeDesc; } },
        { "Play", "Volume", "abc", [](const Settings& s) { return s.volume == 1.0; } },
        { "Play", "Volume", "", [](const Settings& s) { return s.volume == 1.0; } },
        { "Play", "Volume", "0,5", [](const Settings& s) { return s.volume == 1.0; } },
        { "Play", "Speed", "7.5e-1", [](const Settings& s) { return s.speed == 0.75; } },
        { "Equalizer2", "Frequency", "x",
            [](const Settings& s) { return s.equalizer[1].frequency == 400.0; } },
        { "Equalizer2", "Active", "maybe", [](const Settings& s) { return !s.equalizer[1].active; } },
        { "record", "Channels", "2", [](const Settings& s) { return s.channels == 1; } }, // names are exact
        { "Record", "channels", "2", [](const Settings& s) { return s.channels == 1; } },
    };

    // Surrounding spaces are allowed, but any other text next to a number rejects it. Booleans
    // accept TRUE, 1 and False but not yes, no or tRUE. Play and sort modes are read by name only,
    // never by number. Element and attribute names must match exactly.
    for (const auto& c : cases) {
        // Each case is a file with one element holding one attribute.
        std::string xml
            = std::string("<Settings><") + c.element + " " + c.attribute + "=\"" + c.text + "\"/></Settings>";
        dir.write("case.xml", xml);
        Settings s;
        s.load(path("case.xml"));
        // holds checks that one field: a rejected value leaves the default that a fresh Settings
        // has.
        EXPECT_TRUE(c.holds(s)) << xml;
    }
}

// A file edited by hand, or written by something else, may hold any number: each one that has
// a range comes back into it, an infinite one too, and what is no finite number as a whole (a
// NaN, a word, text after the number) keeps the field's default.
TEST_F(SettingsFile, NumbersOutOfTheirRangeComeBackIntoIt)
{
    struct Case {
        const char* element;
        const char* attribute;
        const char* text;
        std::function<double(const Settings&)> field;
        // A double even for integer fields, so one table covers both kinds.
        double expected;
    } cases[] = {
        { "Play", "Speed", "1e300", [](const Settings& s) { return s.speed; }, 2.0 },
        { "Play", "Speed", "0e400", [](const Settings& s) { return s.speed; }, 1.0 }, // NaN
        { "Play", "Speed", "NaN", [](const Settings& s) { return s.speed; }, 1.0 },
        { "Play", "Speed", "nan", [](const Settings& s) { return s.speed; }, 1.0 },
        { "Play", "Speed", "fast", [](const Settings& s) { return s.speed; }, 1.0 },
        { "Play", "Speed", "1.5x", [](const Settings& s) { return s.speed; }, 1.0 },
        { "Play", "Speed", "inf", [](const Settings& s) { return s.speed; }, 2.0 },
        { "Play", "Speed", " +Infinity ", [](const Settings& s) { return s.speed; }, 2.0 },
        { "Play", "Speed", "-inf", [](const Settings& s) { return s.speed; }, 0.5 },
        { "Play", "Speed", "infinite", [](const Settings& s) { return s.speed; }, 1.0 },
        { "Play", "Speed", "0", [](const Settings& s) { return s.speed; }, 0.5 },
        { "Play", "Speed", "-2", [](const Settings& s) { return s.speed; }, 0.5 },
        { "Play", "Speed", "1e400", [](const Settings& s) { return s.speed; }, 2.0 }, // infinite
        { "Play", "Speed", "1.25", [](const Settings& s) { return s.speed; }, 1.25 },
        { "Play", "Volume", "1.5", [](const Settings& s) { return s.volume; }, 1.0 },
        { "Play", "Volume", "-0.5", [](const Settings& s) { return s.volume; }, 0.0 },
        { "Play", "Volume", "0e400", [](const Settings& s) { return s.volume; }, 1.0 },
        { "Play", "Volume", "abc", [](const Settings& s) { return s.volume; }, 1.0 },
        { "Play", "Volume", "nan", [](const Settings& s) { return s.volume; }, 1.0 },
        { "Play", "Volume", "-INF", [](const Settings& s) { return s.volume; }, 0.0 },
        { "Record", "Vas", "7", [](const Settings& s) { return s.vas; }, 1.0 },
        { "Record", "Input", "-1e-9", [](const Settings& s) { return s.input; }, 0.0 },
        { "Play", "Booster", "7", [](const Settings& s) { return s.booster; }, 3 },
        { "Play", "Noise", "-1", [](const Settings& s) { return s.noise; }, 0 },
        { "Play", "Limiter", "99999999999", [](const Settings& s) { return s.limiter; }, 3 },
        { "Play", "Limiter", "4294967297", [](const Settings& s) { return s.limiter; }, 3 }, // no wrap to 1
        { "Play", "Noise", "-99999999999", [](const Settings& s) { return s.noise; }, 0 },
        // "%d" writes no exponent, fraction or infinity: such a text is no integer.
        { "Play", "Booster", "1e300", [](const Settings& s) { return s.booster; }, 0 },
        { "Play", "Booster", "inf", [](const Settings& s) { return s.booster; }, 0 },
        { "Play", "Booster", "2.0", [](const Settings& s) { return s.booster; }, 0 },
        { "Play", "TurnOff", "-30", [](const Settings& s) { return s.play_turn_off; }, 0 },
        { "Play", "TurnOff", "3600", [](const Settings& s) { return s.play_turn_off; }, 60 },
        { "Record", "TurnOff", "2147483647", [](const Settings& s) { return s.record_turn_off; }, 60 },
        { "Record", "TurnOff", "10", [](const Settings& s) { return s.record_turn_off; }, 10 },
        { "Record", "TurnOff", "1e9", [](const Settings& s) { return s.record_turn_off; }, 0 },
        { "Record", "Samples", "99999999999", [](const Settings& s) { return s.samples; }, 22050 }, // no int
        { "Equalizer1", "Frequency", "-200", [](const Settings& s) { return s.equalizer[0].frequency; }, 0 },
        { "Equalizer1", "Frequency", "1e300", [](const Settings& s) { return s.equalizer[0].frequency; },
            24000 },
        { "Equalizer1", "Frequency", "0e400", [](const Settings& s) { return s.equalizer[0].frequency; },
            200 },
        { "Equalizer1", "Frequency", "inf", [](const Settings& s) { return s.equalizer[0].frequency; },
            24000 },
        { "Equalizer1", "Frequency", "x", [](const Settings& s) { return s.equalizer[0].frequency; }, 200 },
        { "Equalizer2", "Amplitude", "35", [](const Settings& s) { return s.equalizer[1].gain; }, 20 },
        { "Equalizer2", "Amplitude", "-1e300", [](const Settings& s) { return s.equalizer[1].gain; }, -20 },
        { "Equalizer2", "Amplitude", "-Infinity", [](const Settings& s) { return s.equalizer[1].gain; },
            -20 },
        { "Equalizer3", "Width", "-5", [](const Settings& s) { return s.equalizer[2].width; }, 0 },
        { "Equalizer3", "Width", "1e300", [](const Settings& s) { return s.equalizer[2].width; }, 2 },
        { "Equalizer3", "Width", "0e400", [](const Settings& s) { return s.equalizer[2].width; }, 1 },
        { "Equalizer3", "Width", "nan", [](const Settings& s) { return s.equalizer[2].width; }, 1 },
        { "Equalizer3", "Width", "0", [](const Settings& s) { return s.equalizer[2].width; }, 0 },
    };

    // The ranges shown are speed 0.5 to 2, volume, Vas and Input 0 to 1, Booster, Noise and
    // Limiter 0 to 3, and both TurnOff values 0 to 60. The equalizer frequency runs 0 to 24000,
    // amplitude -20 to 20 and width 0 to 2. Samples has no range, so a value beyond int keeps
    // 22050.
    for (const auto& c : cases) {
        std::string xml
            = std::string("<Settings><") + c.element + " " + c.attribute + "=\"" + c.text + "\"/></Settings>";
        dir.write("case.xml", xml);
        Settings s;
        s.load(path("case.xml"));
        // An exact comparison works because a clamped value is the bound itself.
        EXPECT_EQ(c.field(s), c.expected) << xml;
    }
}

TEST_F(SettingsFile, MissingAndBrokenFilesKeepTheRecord)
{
    Settings before;
    before.schedule.insert({ at(5, 10), at(5, 11) });
    before.codec = u"GSM";
    // An empty root, a file cut off mid-attribute, an empty file, and a file with the wrong root.
    for (const char* content : { "<Settings/>", "<Settings><Record Codec=", "", "<Other Codec=\"PCM\"/>" }) {
        dir.write("odd.xml", content);
        Settings s = before;
        s.input_enabled = false;
        // Each load clears the schedule and sets input_enabled back to true, even when it reads
        // nothing else.
        s.load(path("odd.xml"));
        EXPECT_EQ(s.codec, u"GSM") << content;
        EXPECT_TRUE(s.schedule.empty()) << content; // the file's schedule, which holds nothing
        EXPECT_TRUE(s.input_enabled) << content;
    }
    Settings s = before;
    // A file that does not exist leaves the codec as it was.
    s.load(path("missing.xml"));
    EXPECT_EQ(s.codec, u"GSM");
}

TEST_F(SettingsFile, KeyCommandsFollowTheDevicesKeys)
{
    seed_keys(2);
    dir.write("four.xml",
        "<Settings><Buttons Button0=\"Play\" Button1=\"Stop\" Button2=\"Record\" "
        "Button3=\"Forward\"/></Settings>");
    Settings s;
    s.load(path("four.xml"));
    // Only as many commands as there are keys are kept, so Button2 and Button3 are dropped.
    EXPECT_EQ(s.buttons, (std::vector<std::u16string> { u"Play", u"Stop" }));
    ASSERT_TRUE(s.save(path()));
    const std::string written = test::read_file(dir.file("Orvanta.xml"));
    // The saved file writes just the two kept commands.
    EXPECT_NE(written.find("Button0=\"Play\" Button1=\"Stop\" UnmapWhenInactive"), std::string::npos)
        << written;
}

TEST_F(SettingsFile, ACrashWhileSavingLeavesTheOldFile)
{
    Settings old;
    old.codec = u"PCM";
    // The baseline file, which the failed saves below must leave as it is.
    ASSERT_TRUE(old.save(path()));
    const std::string before = test::read_file(dir.file("Orvanta.xml"));

    // The child dies of a file size limit halfway through writing.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No core dump, and no file may grow past 256 bytes, which is well short of the text
        // full_record saves.
        rlimit no_core { 0, 0 }, small { 256, 256 };
        setrlimit(RLIMIT_CORE, &no_core);
        setrlimit(RLIMIT_FSIZE, &small);
        // With the default action for SIGXFSZ, a write past the limit kills the process instead of
        // just failing.
        signal(SIGXFSZ, SIG_DFL);
        Settings changed = full_record();
        changed.save(path());
        // _exit skips the test framework's cleanup in the child; reaching it means the save
        // finished, which then fails the WIFSIGNALED check.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    // The old file is intact byte for byte and still loads.
    EXPECT_EQ(test::read_file(dir.file("Orvanta.xml")), before);
    Settings loaded;
    loaded.load(path());
    EXPECT_EQ(loaded.codec, u"PCM");

    // A file that cannot be replaced is reported and kept.
    ASSERT_EQ(chmod(dir.file("Orvanta.xml").c_str(), 0444), 0);
    // save must report failure and leave the earlier contents in place.
    EXPECT_FALSE(full_record().save(path()));
    EXPECT_EQ(test::read_file(dir.file("Orvanta.xml")), before);
}
