/*
 * Exercises RegistryStore, a file-backed tree of keys and typed values under separate roots, kept
 * as text with [HKEY_...] headers and "name"=dword: lines. Most tests write through one store and
 * read through a fresh one on the same file, so every value must survive the text round trip. A
 * forked child and a second store act as other processes, checking that a write keeps what another
 * wrote meanwhile. Further cases cover case-insensitive names, damaged lines, names that are not
 * UTF-8, unwritable and oversized files, private permissions, removal of a killed write's
 * temporary, and the generation number that reports changes of the file.
 */
#include "platform/core/RegistryStore.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Utf8.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::RegistryRoot;
using platform::RegistryStore;

namespace {

constexpr auto user = RegistryRoot::current_user;

// Four bytes, least significant first: dword(0x10) gives 10 00 00 00, as the damaged-lines test
// reads back.
std::vector<std::uint8_t> dword(std::uint32_t n)
{
    return { std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24) };
}

// Reads in binary mode, so bytes that are not UTF-8 compare exactly across rewrites.
std::string contents(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Each UTF-16 unit low byte first, then a two-byte terminator: u"ab" gives 61 00 62 00 00 00.
std::vector<std::uint8_t> utf16z(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(std::uint8_t(c));
        bytes.push_back(std::uint8_t(c >> 8));
    }
    bytes.insert(bytes.end(), { 0, 0 });
    return bytes;
}

}

TEST(RegistryStore, ValuesSurviveIntoASecondStore)
{
    test::TempDir dir;
    const std::string file = dir.file("config/orvanta/registry"); // folders made on demand
    // Each case strains the text form: a character outside the BMP with quotes and backslashes,
    // line breaks, the empty default name, a string with no terminator, a lone surrogate, and
    // types given only by number, one with empty data; all must come back with the same type and
    // bytes.
    const std::vector<std::pair<std::u16string, platform::RegistryValue>> values = {
        { u"Log", { u"Log", platform::registry_dword, dword(0xDEADBEEF) } },
        { u"Skin", { u"Skin", platform::registry_string, utf16z(u"D\u00e9faut \"x\" \\ \U0001F3B5") } },
        { u"Lines", { u"Lines", platform::registry_string, utf16z(u"a\nb\r\n") } },
        { u"", { u"", platform::registry_string, utf16z(u"") } }, // the default value
        { u"Unterminated", { u"Unterminated", platform::registry_string, { 'h', 0, 'i', 0 } } },
        { u"Lone surrogate", { u"Lone surrogate", platform::registry_string, { 0x00, 0xD8, 0, 0 } } },
        { u"Odd \"name\"\n", { u"Odd \"name\"\n", 7, { 1, 2, 3 } } },
        { u"Empty", { u"Empty", 3, {} } },
    };
    {
        // The inner scope ends this store before the second opens, so the values must come from
        // the file.
        RegistryStore store(file);
        ASSERT_TRUE(store.create_key(user, u"Software\\Qiro"));
        for (const auto& [name, v] : values)
            ASSERT_TRUE(store.set_value(user, u"Software\\Qiro", name, v.type, v.data));
    }
    RegistryStore again(file);
    for (const auto& [name, v] : values) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        auto read = again.get_value(user, u"Software\\Qiro", name);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->name, name);
        EXPECT_EQ(read->type, v.type);
        EXPECT_EQ(read->data, v.data);
    }
    // A hand-readable file.
    const std::string text = test::read_file(file);
    // A dword is written as eight lowercase hex digits after dword:.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Qiro]\n\"Log\"=dword:deadbeef\n"), std::string::npos) << text;
}

TEST(RegistryStore, NamesIgnoreCaseAndKeepIt)
{
    test::TempDir dir;
    RegistryStore store(dir.file("registry"));
    ASSERT_TRUE(store.create_key(user, u"Software\\Qiro"));
    // Opening a key again in another case succeeds and makes no second key, as the single sub-key
    // below shows.
    ASSERT_TRUE(store.create_key(user, u"SOFTWARE\\qiro\\Keys"));
    ASSERT_TRUE(store.set_value(user, u"software\\QIRO", u"Flicker", platform::registry_dword, dword(1)));
    // A name differing only in case replaces the data but keeps the first spelling, as read back
    // below.
    ASSERT_TRUE(store.set_value(user, u"Software\\Qiro", u"FLICKER", platform::registry_dword, dword(2)));

    auto subs = store.sub_keys(user, u"Software");
    ASSERT_TRUE(subs);
    EXPECT_EQ(*subs, std::vector<std::u16string> { u"Qiro" });
    auto v = store.get_value(user, u"software\\qiro", u"flicker");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->name, u"Flicker");
    EXPECT_EQ(v->data, dword(2));
    EXPECT_TRUE(store.key_exists(user, u"software\\qiro\\keys"));
    // Roots are separate trees.
    EXPECT_FALSE(store.key_exists(RegistryRoot::local_machine, u"Software\\Qiro"));
}

TEST(RegistryStore, SubKeysInNameOrderAndMissingKeys)
{
    test::TempDir dir;
    RegistryStore store(dir.file("registry"));
    // Made out of order and with one capital, so the listing shows sorting that ignores case: a,
    // b, C.
    for (auto name : { u"b", u"C", u"a" })
        ASSERT_TRUE(store.create_key(RegistryRoot::local_machine, std::u16string(u"Keys\\") + name));
    EXPECT_EQ(*store.sub_keys(RegistryRoot::local_machine, u"Keys"), (std::vector<std::u16string> { u"a", u"b", u"C" }));
    // A missing key gives an empty optional, a value cannot be set under a key never created, and
    // a line break in a key name is refused.
    EXPECT_FALSE(store.sub_keys(RegistryRoot::local_machine, u"Nothing"));
    EXPECT_FALSE(store.set_value(user, u"Nothing", u"x", platform::registry_dword, dword(1)));
    EXPECT_FALSE(store.get_value(user, u"Nothing", u"x"));
    EXPECT_FALSE(store.create_key(user, u"bad\nname"));
}

TEST(RegistryStore, SecondProcessSeesWritesAndIsSeen)
{
    test::TempDir dir;
    const std::string file = dir.file("registry");
    RegistryStore mine(file);
    ASSERT_TRUE(mine.create_key(user, u"Software\\Qiro"));
    ASSERT_TRUE(mine.set_value(user, u"Software\\Qiro", u"Parent", platform::registry_dword, dword(1)));

    // The child opens its own store, must see the parent's value and adds one, reporting through
    // its exit status; _exit skips the copied process's destructors and gtest's exit handling.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RegistryStore theirs(file);
        const auto seen = theirs.get_value(user, u"Software\\Qiro", u"Parent");
        const bool ok = seen && seen->data == dword(1)
            && theirs.set_value(user, u"Software\\Qiro", u"Child", platform::registry_dword, dword(2));
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The parent's store sees the child's write without being reopened.
    auto seen = mine.get_value(user, u"Software\\Qiro", u"Child");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->data, dword(2));
    // Our next write keeps theirs.
    ASSERT_TRUE(mine.set_value(user, u"Software\\Qiro", u"Parent", platform::registry_dword, dword(3)));
    EXPECT_TRUE(RegistryStore(file).get_value(user, u"Software\\Qiro", u"Child"));
}

TEST(RegistryStore, DamagedLinesAreSkipped)
{
    test::TempDir dir;
    // One good value among damaged lines: an odd-length hex byte, a dword over eight digits, an
    // unclosed name, bare text, an unclosed header, a type one past the 32-bit range, and a string
    // ending in a lone backslash at the end of the file.
    const std::string file = dir.write("registry",
        "[HKEY_CURRENT_USER\\A]\n"
        "\"good\"=dword:00000010\r\n"
        "\"bad hex\"=hex(1):4\n"
        "\"bad dword\"=dword:123456789\n"
        "\"unterminated=dword:1\n"
        "garbage\n"
        "[HKEY_CURRENT_CONFIG\\B]\n"
        "\"lost\"=dword:1\n"
        "[HKEY_USERS\\C\n"
        "\"also\"=hex(4294967296):00\n"
        "[HKEY_CURRENT_USER\\A]\n"
        "\"text\"=\"trailing\\");
    RegistryStore store(file);
    EXPECT_EQ(store.get_value(user, u"A", u"good")->data, std::vector<std::uint8_t>({ 0x10, 0, 0, 0 }));
    for (auto name : { u"bad hex", u"bad dword", u"unterminated", u"text" })
        EXPECT_FALSE(store.get_value(user, u"A", name));
    // An unclosed header opens no key.
    EXPECT_FALSE(store.key_exists(RegistryRoot::users, u"C"));
}

// A byte that is not UTF-8 in a key's or a value's name reads as U+FFFD, as it
// is written back: the keys keep their order through a rewrite and a reload,
// and names that differed only in such bytes are one.
TEST(RegistryStore, NamesWithBytesThatAreNotUtf8ReadAsTheyAreWritten)
{
    test::TempDir dir;
    const std::string file = dir.write("registry",
        "[HKEY_CURRENT_USER\\So\xff]\n"
        "\"v\xfe\"=dword:00000001\n"
        "[HKEY_CURRENT_USER\\So\xfe]\n"
        "[HKEY_CURRENT_USER\\Soa]\n");
    RegistryStore first(file);
    EXPECT_TRUE(first.key_exists(user, u"So\uFFFD"));
    EXPECT_TRUE(first.get_value(user, u"So\uFFFD", u"v\uFFFD"));
    // Any write rewrites the whole file, now with U+FFFD in place of each bad byte; this text is
    // what the second store must reproduce.
    ASSERT_TRUE(first.create_key(RegistryRoot::users, u"one"));
    const auto keys = first.sub_keys(user, u"");
    const std::string written = contents(file);
    RegistryStore second(file);
    EXPECT_EQ(second.sub_keys(user, u""), keys);
    // After a reload a second rewrite may differ only by the new key's header, so order and bytes
    // hold steady once names are converted.
    ASSERT_TRUE(second.create_key(RegistryRoot::users, u"two"));
    std::string rewritten = contents(file);
    const std::string added = "[HKEY_USERS\\two]\n";
    const auto at = rewritten.find(added);
    ASSERT_NE(at, std::string::npos);
    rewritten.erase(at, added.size());
    EXPECT_EQ(rewritten, written) << "the rewrite moved what the first write wrote";
}

TEST(RegistryStore, UnwritableFolderFailsTheWrite)
{
    test::TempDir dir;
    dir.write("file", "x");
    RegistryStore store(dir.file("file/registry")); // a file stands where the folder should
    // Making the folder fails, so the write fails and leaves no key in memory either.
    EXPECT_FALSE(store.create_key(user, u"Software"));
    EXPECT_FALSE(store.key_exists(user, u"Software"));
}

TEST(RegistryStore, FileItCannotReadWholeIsNeverOverwritten)
{
    test::TempDir dir;
    std::string big = "[HKEY_CURRENT_USER\\A]\n\"v\"=dword:00000001\n";
    // 17 << 20 is 17 MiB, 17,825,792 bytes.
    big.resize(17u << 20, ';'); // beyond what a store reads
    const std::string file = dir.write("registry", big);
    RegistryStore store(file);
    // The oversized file loads as empty rather than in part, and writes are refused, so it keeps
    // its full size.
    EXPECT_FALSE(store.key_exists(user, u"A"));
    EXPECT_FALSE(store.create_key(user, u"B"));
    EXPECT_EQ(test::read_file(file).size(), big.size());
}

TEST(RegistryStore, ItsFoldersAndFileArePrivateAndNoTemporaryStays)
{
    test::TempDir dir;
    RegistryStore store(dir.file("a/b/registry"));
    ASSERT_TRUE(store.create_key(user, u"Software"));
    ASSERT_TRUE(store.set_value(user, u"Software", u"v", platform::registry_dword, dword(7)));
    // Permission bits only, or 0 for a missing path, so a missing entry fails the comparison.
    auto mode = [](const std::string& path) {
        struct stat st { };
        return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    EXPECT_EQ(mode(dir.file("a")), 0700u);
    EXPECT_EQ(mode(dir.file("a/b")), 0700u);
    EXPECT_EQ(mode(dir.file("a/b/registry")), 0600u);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("a/b")))
        names.insert(entry.path().filename().string());
    // Only the file and registry.lock remain; no temporary of the atomic write is left.
    EXPECT_EQ(names, (std::set<std::string> { "registry", "registry.lock" }));
}

// A write killed in an earlier run left its temporary: the store, made at
// start, removes it, and nothing else of the folder, whatever its name.
TEST(RegistryStore, AKilledWritesTemporaryGoesAtStart)
{
    test::TempDir program;
    test::EnvironmentOverride app("ORVANTA_APP_PATH", program.path().c_str());
    test::TempDir dir;
    // The child runs an atomic write of registry and is killed while it syncs, leaving its
    // temporary in the folder.
    ASSERT_TRUE(test::KilledChild::run([&] { platform::write_file_atomically(platform::from_utf8(dir.file("registry")), "killed"); },
        test::KilledChild::Hold::at_sync));
    // Two names of the user's that look like temporaries and must survive.
    dir.write(".orvanta-partial-1-2", "a file of the user's");
    dir.write("registry.tmp1-2", "a file of the user's");
    RegistryStore store(dir.file("registry"));
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    // The killed write's temporary is gone, and registry itself was never put in place.
    EXPECT_EQ(names, (std::set<std::string> { ".orvanta-partial-1-2", "registry.tmp1-2" }));
}

TEST(RegistryStore, GenerationMovesWhenTheFileChangesAndOnlyThen)
{
    test::TempDir dir;
    const std::string file = dir.file("registry");
    RegistryStore mine(file);
    ASSERT_TRUE(mine.create_key(user, u"Software\\Qiro"));
    // Reading the generation changes nothing: twice with no write between gives the same number.
    std::uint64_t last = mine.generation();
    EXPECT_EQ(mine.generation(), last) << "nothing happened";

    // Another file of the folder is no change of the store.
    dir.write("registry.other", "x");
    EXPECT_EQ(mine.generation(), last);

    // True when the generation differs from the one last seen, which it then records, so each
    // check covers only what happened since the one before.
    const auto moved = [&] {
        const std::uint64_t now = mine.generation();
        const bool changed = now != last;
        last = now;
        return changed;
    };
    RegistryStore theirs(file); // another process's, as far as this store knows
    ASSERT_TRUE(theirs.set_value(user, u"Software\\Qiro", u"Log", platform::registry_dword, dword(1)));
    EXPECT_TRUE(moved()) << "a write by another";
    EXPECT_EQ(mine.get_value(user, u"Software\\Qiro", u"Log")->data, dword(1));

    ASSERT_TRUE(mine.set_value(user, u"Software\\Qiro", u"Log", platform::registry_dword, dword(0)));
    EXPECT_TRUE(moved()) << "its own write";
    // A second look with nothing new must not move it again.
    EXPECT_FALSE(moved());

    // Edited by hand, in place.
    dir.write("registry", "[HKEY_CURRENT_USER\\Software\\Qiro]\n\"Log\"=dword:00000005\n");
    EXPECT_TRUE(moved());
    EXPECT_EQ(mine.get_value(user, u"Software\\Qiro", u"Log")->data, dword(5));

    // Another store on another file never shares a number.
    RegistryStore elsewhere(dir.file("elsewhere"));
    EXPECT_NE(elsewhere.generation(), mine.generation());
}

// Another program that keeps writing into the store's folder: a look reads
// the notices queued when it began and comes back, and a change of the
// store's own file among them is still seen. The writers stop when the look
// came back, or after a minute, so a look that never would fails the test
// instead of hanging it.
TEST(RegistryStore, AFolderThatNeverFallsQuietHoldsNoLookUp)
{
    using namespace std::chrono_literals;
    test::TempDir dir;
    const std::string file = dir.file("registry");
    RegistryStore mine(file);
    ASSERT_TRUE(mine.create_key(user, u"Software\\Qiro"));
    const std::uint64_t before = mine.generation();

    // Shared with the writer threads without a lock, hence atomics.
    std::atomic<bool> looked { false };
    std::atomic<long> renames { 0 };
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    std::vector<std::thread> writers;
    for (char w : { 'a', 'b', 'c' }) {
        // Long names: few notices fill a read.
        const std::string here = dir.write(std::string(200, w), "x"), there = dir.file(std::string(200, w) + ".moved");
        // Each writer renames its file away and back, a steady stream of folder notices with long
        // names.
        writers.emplace_back([&, here, there] {
            while (!looked && std::chrono::steady_clock::now() < give_up) {
                std::rename(here.c_str(), there.c_str());
                std::rename(there.c_str(), here.c_str());
                ++renames;
            }
        });
    }
    // Waits for 1000 round trips in all, so the folder is busy before the store's file changes.
    while (renames < 1000 && std::chrono::steady_clock::now() < give_up)
        std::this_thread::yield();
    // A separate store writes, so mine has to find the change itself.
    const bool written
        = RegistryStore(file).set_value(user, u"Software\\Qiro", u"Log", platform::registry_dword, dword(1));

    const std::uint64_t after = mine.generation();
    // Taken before looked is set: true only if the look returned while the writers still ran and
    // within the minute.
    const bool while_busy = !looked && std::chrono::steady_clock::now() < give_up;
    looked = true;
    // Joined before anything may end the test: a thread left joinable ends the whole suite.
    for (std::thread& writer : writers)
        writer.join();
    ASSERT_TRUE(written);
    EXPECT_TRUE(while_busy) << "the look read notices until the folder fell quiet";
    EXPECT_NE(after, before) << "the store's own change was missed";
    EXPECT_EQ(mine.get_value(user, u"Software\\Qiro", u"Log")->data, dword(1));
}
