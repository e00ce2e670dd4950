// Deleting 50,000 empty files through the explorer's manager with its
// progress form shown, against the same delete with a progress step that does
// nothing, and against `rm -rf` of the same tree: the form may cost little
// beside the work it shows.
#include "app/MainForm.h"
#include "app/SettingsSkinStore.h"
#include "app/explorer/ExplorerManager.h"
#include "bench/support/Compare.h"
#include "bench/support/ProgramScreen.h"
#include "bench/support/Spread.h"
#include "platform/core/Utf8.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int files = 50000;

// The manager as the explorer runs it, but for a progress step that shows nothing.
class QuietManager : public ExplorerManager {
public:
    using ExplorerManager::ExplorerManager;

    bool on_progress(const std::u16string&, const std::u16string&, double, double) override { return true; }
};

// 50 folders of 1,000 empty files each.
void make_tree(const fs::path& tree)
{
    for (int folder = 0; folder < files / 1000; ++folder) {
        const fs::path sub = tree / ("folder" + std::to_string(folder));
        fs::create_directories(sub);
        for (int i = 0; i < 1000; ++i)
            std::ofstream(sub / ("empty" + std::to_string(i) + ".wav"));
    }
}

// The seconds one delete of a tree made anew takes through the manager, the
// making not counted.
template<typename Manager>
double timed_delete(MainForm& main, const fs::path& tree, bool& whole)
{
    make_tree(tree);
    const std::u16string root = platform::from_utf8(tree.string());
    return bench::seconds_of([&] {
        Manager manager(main, get_settings_skin(), u"Confirm5Way");
        whole = manager.delete_files({ root }) && whole;
    });
}

void Delete50000EmptyFilesWithTheProgressForm(benchmark::State& state)
{
    static bench::ProgramFolder program("orvanta-bench-delete");
    if (program.root().empty()) {
        state.SkipWithError("cannot make the folder");
        return;
    }
    const fs::path tree = program.root() / "tree";
    const std::string rm = "rm -rf '" + tree.string() + "'";
    std::vector<double> shown, quiet, removed;
    bool whole = true;
    const auto delete_shown = [&](MainForm& main) { return timed_delete<ExplorerManager>(main, tree, whole); };
    const auto delete_quietly = [&](MainForm& main) { return timed_delete<QuietManager>(main, tree, whole); };
    const auto remove_tree = [&] {
        make_tree(tree);
        return bench::seconds_of([&] { whole = std::system(rm.c_str()) == 0 && whole; });
    };
    bool ran = false;
    for (auto _ : state) {
        ran = program.run_program([&](MainForm& main) {
            // One round unmeasured, so that every kind meets the disk and the caches as the others do.
            delete_shown(main);
            delete_quietly(main);
            remove_tree();
            for (int round = 0; round < 5; ++round) {
                shown.push_back(delete_shown(main));
                quiet.push_back(delete_quietly(main));
                removed.push_back(remove_tree());
            }
        });
        state.SetIterationTime(ran ? bench::spread_of(shown).median : 0);
    }
    if (!ran || !whole || fs::exists(tree)) {
        state.SkipWithError(ran ? "a delete did not remove the tree" : "the program did not start");
        return;
    }
    state.counters["shown_ms"] = 1000 * bench::spread_of(shown).median;
    state.counters["quiet_ms"] = 1000 * bench::spread_of(quiet).median;
    state.counters["rm_ms"] = 1000 * bench::spread_of(removed).median;
    bench::report_ratio(state, "shown/quiet", shown, quiet);
    bench::report_ratio(state, "shown/rm", shown, removed);
    bench::report_ratio(state, "quiet/rm", quiet, removed);
}
BENCHMARK(Delete50000EmptyFilesWithTheProgressForm)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}
