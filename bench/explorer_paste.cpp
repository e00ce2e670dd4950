// Pasting through the file manager, which brings every copy to the disk
// before it takes its name, against `cp -r` and `sync` of the same files on
// the same disk, round by round: 2,000 files of 4 KB (the aim: at most 2)
// and one file of 1 GB (the aim: at most 1.2).
#include "bench/support/Compare.h"
#include "bench/support/ScratchFolder.h"
#include "bench/support/Spread.h"
#include "model/FileManager.h"
#include "platform/core/Utf8.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bytes that are no zero block, which a copy would skip.
std::string filled(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + static_cast<std::size_t>(seed)) % 26);
    return bytes;
}

// An empty folder at the path, what was there gone and on the disk, so that
// no round pays for the last one's removal.
void empty_folder(const fs::path& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    sync();
}

// The medians and the ratio of pasting `source` (a folder or a file) into a
// fresh folder, by the manager and by `cp -r` and `sync`.
void paste_against_cp(benchmark::State& state, const bench::ScratchFolder& root, const fs::path& source, int rounds)
{
    const fs::path ours_into = root.path() / "ours";
    const fs::path cp_into = root.path() / "cp";
    const std::string cp = "cp -r '" + source.string() + "' '" + cp_into.string() + "/' && sync";
    std::vector<double> ours, theirs;
    bool whole = true;
    for (auto _ : state) {
        for (int round = 0; round <= rounds; ++round) {
            empty_folder(ours_into);
            const double pasted = bench::seconds_of([&] {
                FileManager manager;
                whole = manager.copy_files({ platform::from_utf8(source.string()) },
                            platform::from_utf8(ours_into.string()))
                    && whole;
            });
            empty_folder(cp_into);
            const double copied = bench::seconds_of([&] { whole = std::system(cp.c_str()) == 0 && whole; });
            // The first round meets the caches as it finds them, unmeasured.
            if (round > 0) {
                ours.push_back(pasted);
                theirs.push_back(copied);
            }
        }
        state.SetIterationTime(bench::spread_of(ours).median);
    }
    if (!whole) {
        state.SkipWithError("a paste or a copy failed");
        return;
    }
    state.counters["ours_ms"] = 1000 * bench::spread_of(ours).median;
    state.counters["cp_sync_ms"] = 1000 * bench::spread_of(theirs).median;
    bench::report_ratio(state, "ours/cp_sync", ours, theirs);
}

void Paste2000FilesOf4KB(benchmark::State& state)
{
    const bench::ScratchFolder root;
    if (root.path().empty()) {
        state.SkipWithError("cannot make the folder");
        return;
    }
    const fs::path source = root.path() / "files";
    fs::create_directories(source);
    for (int i = 0; i < 2000; ++i)
        std::ofstream(source / ("memo" + std::to_string(i) + ".wav"), std::ios::binary) << filled(4096, i);
    sync();
    paste_against_cp(state, root, source, 5);
}
BENCHMARK(Paste2000FilesOf4KB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PasteAFileOf1GB(benchmark::State& state)
{
    const bench::ScratchFolder root;
    if (root.path().empty()) {
        state.SkipWithError("cannot make the folder");
        return;
    }
    const fs::path source = root.path() / "large.wav";
    {
        std::ofstream out(source, std::ios::binary);
        const std::string block = filled(1 << 20, 1);
        for (int i = 0; i < 1024; ++i)
            out << block;
    }
    sync();
    paste_against_cp(state, root, source, 5);
}
BENCHMARK(PasteAFileOf1GB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}
