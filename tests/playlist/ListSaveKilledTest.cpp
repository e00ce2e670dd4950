#include "playlist/ListASX.h"
#include "playlist/ListM3U.h"
#include "tests/playlist/PlaylistTestSupport.h"
#include "tests/support/KilledChild.h"
#include "tests/support/StagedFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using test::u16;

// A play list save killed (kill -9) as it closes its new file, the bytes on
// the disk and not yet under the file's name, leaves the old list whole under
// its name; the hidden temporary it left goes with the next save into that
// folder.
TEST(PlayListSave, AKilledSaveLeavesTheOldListAndItsTemporaryGoesWithTheNext)
{
    const test::PrivateStagedJournal journal;
    using Make = std::function<std::unique_ptr<playlist::List>(const std::u16string& path)>;
    const std::pair<std::string, Make> kinds[] = {
        { "list.m3u", [](const std::u16string&) { return std::make_unique<playlist::ListM3U>(); } },
        { "list.asx", [](const std::u16string& path) { return std::make_unique<playlist::ListASX>(path); } },
    };
    for (const auto& [name, make] : kinds) {
        test::TempDir dir;
        const std::u16string path = u16(dir.file(name));
        const auto list_of = [&](const std::u16string& entry) {
            auto list = make(path);
            list->get_entries().push_back({ .path = entry, .duration = 1 });
            return list;
        };
        ASSERT_TRUE(list_of(u"old.mp3")->save(path)) << name;
        const std::string before = test::read_file(dir.file(name));
        ASSERT_TRUE(test::KilledChild::run(
            [&] { list_of(u"new.mp3")->save(path); }, test::KilledChild::Hold::at_close))
            << name;
        EXPECT_EQ(test::read_file(dir.file(name)), before) << name;
        EXPECT_EQ(test::staged_files_in(dir.path()), 1u) << "the killed save's temporary; " << name;
        ASSERT_TRUE(list_of(u"other.mp3")->save(u16(dir.file("other.m3u")))) << name;
        EXPECT_EQ(test::staged_files_in(dir.path()), 0u) << name;
    }
}
