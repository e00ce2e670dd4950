// Showing a folder of 10,000 sound files in the explorer (listing, one status
// per file, the rows' texts, the sort) against `ls -l` of the same folder, a
// whole process that lists, stats and sorts by name too; and the explorer's
// sort by name against its sort by date of the same rows.
#include "app/MainForm.h"
#include "app/explorer/PanelFileExplorer.h"
#include "bench/support/Compare.h"
#include "bench/support/ProgramScreen.h"
#include "bench/support/Spread.h"
#include "platform/core/Utf8.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int files = 10000;

// The program's folder, with a folder of files of the types the explorer shows.
struct Folders {
    Folders()
    {
        if (program.root().empty())
            return;
        root = program.root();
        fs::create_directories(root / "music");
        // Names in no order the disk keeps, mixed case, of the types the explorer shows.
        const char* extensions[] = { ".mp3", ".wav", ".ogg", ".WMA" };
        for (int i = 0; i < files; ++i) {
            const unsigned n = unsigned(i) * 7919u % 100003u;
            std::ofstream(root / "music" / ((i % 3 ? "Track " : "track ") + std::to_string(n) + extensions[i % 4]))
                << std::string(std::size_t(n % 512), 'x');
        }
    }
    bench::ProgramFolder program { "orvanta-bench-folder" };
    fs::path root;
};

void ShowFolderOf10000Files(benchmark::State& state)
{
    static Folders folders;
    if (folders.root.empty()) {
        state.SkipWithError("cannot make the folder");
        return;
    }
    const std::string root = folders.root.string();
    const std::u16string music = platform::from_utf8(root + "/music");
    const std::string ls = "ls -l '" + root + "/music' >/dev/null";
    std::vector<double> name_sorts, date_sorts;
    std::size_t rows = 0;
    auto measure = [&](MainForm& main) {
        PanelFileExplorer& explorer = main.explorer();
        explorer.set_sort_mode(1);
        bench::compare(state, 0, [&] { explorer.change_folder(music, false); },
            { { "ls", [&] { std::system(ls.c_str()); } } }, 7);
        rows = explorer.file_list().items().size();
        for (int round = 0; round < 7; ++round) {
            date_sorts.push_back(bench::seconds_of([&] { explorer.file_list().set_sort_mode(2); }));
            name_sorts.push_back(bench::seconds_of([&] { explorer.file_list().set_sort_mode(1); }));
        }
    };
    if (!folders.program.run_program(measure)) {
        state.SkipWithError("the program did not start");
        return;
    }
    state.counters["rows"] = double(rows);
    const bench::Spread name = bench::spread_of(name_sorts);
    state.counters["name_sort_ms"] = 1000 * name.median;
    state.counters["date_sort_ms"] = 1000 * bench::spread_of(date_sorts).median;
    state.counters["name/date_sort"] = bench::ratio_spread(name_sorts, date_sorts).median;
}
BENCHMARK(ShowFolderOf10000Files)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}
