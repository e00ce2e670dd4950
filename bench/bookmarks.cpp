// Loading a bookmark file and showing its marks on the position bar, as a
// start that plays the file does: 100,000 marks against 10,000. A cost that
// grows as n log n gives a figure "ours/10k_marks" near 12.5 (10 for a linear
// one); one that grows with the square of the marks gives near 100. And
// saving 100,000 marks against a plain write and sync of the same text.
#include "app/controls/ControlProgressBookmarks.h"
#include "bench/support/Compare.h"
#include "model/RangeMarkList.h"
#include "os/Application.h"
#include "platform/core/Service.h"
#include "platform/core/Utf8.h"
#include "platform/core/headless/FakeClock.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "skinner/core/Form.h"
#include "skinner/skin/Properties.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <unistd.h>

namespace {

// A file written as by hand: the marks in no order, a few at one position,
// every third played. The positions run over a minute of CD audio.
std::u16string bookmark_file(int marks)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvanta-bench-bookmarks";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / ("marks" + std::to_string(marks) + ".bm");
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\"?>\n<Bookmarks>\n";
    const std::int64_t span = 60LL * 44100 * 4;
    for (int i = 0; i < marks; ++i) {
        const std::int64_t position = std::int64_t(i) * 7919 % (marks - marks / 10) * (span / marks);
        out << "  <Bookmark Name=\"Bookmark " << i << "\" Position=\"" << position << "\" Play=\""
            << (i % 3 == 0 ? "true" : "false") << "\"/>\n";
    }
    out << "</Bookmarks>\n";
    return platform::from_utf8(path.string());
}

void BookmarksLoadAndShow(benchmark::State& state)
{
    platform::ScopedService<platform::Clock, platform::headless::FakeClock> clock { platform::clock_slot(), 10000 };
    platform::ScopedService<platform::Display, platform::headless::HeadlessDisplay> screen {
        platform::display_slot(), platform::ScreenMode {}
    };
    os::Application application { u"BookmarksBench" };
    skinner::Properties properties;
    const std::u16string program = platform::from_utf8(ORVANTA_PROGRAM_DIR);
    if (!properties.load_skin_and_language(
            program + u"/skins/Default/Default.skin", program + u"/English.lng", { 240, 320 })) {
        state.SkipWithError("cannot load the default skin");
        return;
    }
    skinner::Form form { nullptr, properties, u"Main" };
    ControlProgressBookmarks bar { form, u"pbPosition" };
    screen->run_until_idle();

    const std::int64_t total = 60LL * 44100 * 4;
    const auto load_and_show = [&](const std::u16string& path) {
        return [&, path] {
            const RangeMarkList marks = RangeMarkList::load(path);
            bar.set_marks(total, &marks);
            screen->run_until_idle();
            bar.set_marks(total, nullptr);
        };
    };
    const std::u16string many = bookmark_file(100000);
    const std::u16string few = bookmark_file(10000);
    const std::string many_path = platform::to_utf8(many);
    const auto parse_only = [&] {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_file(many_path.c_str()));
    };
    bench::compare(
        state, 0, load_and_show(many), { { "10k_marks", load_and_show(few) }, { "pugixml", parse_only } });
}

// A file of what plays, saved with every mark added: marks in order, every
// third played.
RangeMarkList many_marks(int count)
{
    std::vector<RangeMark> marks;
    marks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        marks.push_back({ u"Bookmark " + platform::from_utf8(std::to_string(i)), std::int64_t(i) * 1764,
            i % 3 == 0 ? i : RangeMark::not_played });
    }
    return RangeMarkList::from_marks(std::move(marks));
}

// The text written and brought to the disk, and no more: what any save must do.
void write_and_sync(const std::string& path, const std::string& text)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (std::size_t done = 0; file >= 0 && done < text.size();) {
        const ssize_t wrote = ::write(file, text.data() + done, text.size() - done);
        if (wrote <= 0)
            break;
        done += static_cast<std::size_t>(wrote);
    }
    if (file >= 0) {
        ::fsync(file);
        ::close(file);
    }
}

// A save of 100,000 marks over the file of the last save, as a mark added while
// a long file plays makes one, against a plain write and sync of the same text
// ("ours/write_sync"; the aim is at most 2).
void BookmarksSave(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvanta-bench-bookmark-save";
    std::filesystem::create_directories(folder);
    const std::u16string path = platform::from_utf8((folder / "memo.bm").string());
    const std::string plain = (folder / "plain.bm").string();
    const RangeMarkList marks = many_marks(100000);
    if (!marks.save(path)) {
        state.SkipWithError("the marks were not saved");
        return;
    }
    std::ifstream in(platform::to_utf8(path), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bench::compare(
        state, 0, [&] { benchmark::DoNotOptimize(marks.save(path)); },
        { { "write_sync", [&] { write_and_sync(plain, text); } } });
    std::filesystem::remove_all(folder);
}

}

BENCHMARK(BookmarksLoadAndShow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BookmarksSave)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
