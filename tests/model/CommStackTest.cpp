/*
 * Tests the comm stack, a shared block holding a used-length word and a last-in-first-out data
 * area of 1024 bytes, through the CommBlock fixture's `clipboard`, whose used(), stack() and
 * write_block() read or forge the block directly. Push and Pop move a whole run of bytes or
 * nothing, and a second mapping of the same name sees the same bytes. A used word beyond the area,
 * and no block at all, refuse every operation. Strings, booleans and the status record are written
 * onto the stack and read back in reverse order, their byte layouts checked with hex_bytes. Forged
 * lengths and counts must fail and leave the reading object's old value.
 */
#include "model/ipc/COrvantaStatus.h"
#include "model/ipc/CSerializableBool.h"
#include "model/ipc/CSerializableString.h"
#include "tests/model/CommBlock.h"

#include <gtest/gtest.h>

using test::CommBlock;
using test::hex_bytes;

namespace {

TEST_F(CommBlock, TheStackIsSharedLastInFirstOutAndRefusesWhatDoesNotFit)
{
    ASSERT_TRUE(clipboard.is_open());
    EXPECT_EQ(used(), 0u);
    // Each push appends at the top, so after "abc" then "de" the area reads "abcde" from its
    // start.
    ASSERT_TRUE(clipboard.Push("abc", 3));
    ASSERT_TRUE(clipboard.Push("de", 2));
    EXPECT_EQ(used(), 5u);
    EXPECT_EQ(stack(), "abcde");
    char two[2];
    // Pop takes from the top: the two bytes pushed last, "de".
    ASSERT_TRUE(clipboard.Pop(two, 2));
    EXPECT_EQ(std::string(two, 2), "de");
    char four[4];
    // Asking for more bytes than are used fails as a whole; the three bytes stay, as the next
    // check shows.
    EXPECT_FALSE(clipboard.Pop(four, 4)) << "only three are there";
    EXPECT_EQ(stack(), "abc");

    // 3 used plus 1021 is 1024, the size of the data area, so this push fills it exactly.
    const std::string rest(1021, 'x');
    EXPECT_TRUE(clipboard.Push(rest.data(), 1021)) << "exactly full";
    EXPECT_EQ(used(), 1024u);
    // One byte more than the area holds is refused, and the used word does not move.
    EXPECT_FALSE(clipboard.Push("y", 1));
    EXPECT_EQ(used(), 1024u);
    // A push of zero bytes succeeds even on a full stack.
    EXPECT_TRUE(clipboard.Push("", 0));

    // A second opening, as in the other process, sees and takes the same stack.
    CCommMemoryMappedFilesClipboard second(comm_block_capacity, std::u16string(comm_block_name));
    // Sized to the 1021 bytes pushed last, which are now on top.
    std::string top(1021, '\0');
    ASSERT_TRUE(second.Pop(top.data(), 1021));
    EXPECT_EQ(top, rest);
    // Clearing through the second mapping empties the first one's view too, so the one-byte pop
    // below finds nothing.
    EXPECT_TRUE(second.Clear());
    EXPECT_EQ(used(), 0u);
    EXPECT_FALSE(clipboard.Pop(two, 1));
}

TEST_F(CommBlock, AUsedLengthBeyondTheDataAreaRefusesEverythingUntilCleared)
{
    // Values just past the area, at the signed 32-bit limit, and near the unsigned top, where
    // adding a length wraps (0xfffffffc + 4 is 0 in 32 bits).
    for (std::uint32_t hostile : { 1025u, 0x7fffffffu, 0xfffffffcu, 0xffffffffu }) {
        SCOPED_TRACE(hostile);
        // The data area is filled so that only the used word is wrong.
        write_block(hostile, std::string(1024, 'z'));
        char byte;
        EXPECT_FALSE(clipboard.Pop(&byte, 1));
        EXPECT_FALSE(clipboard.Push("a", 1));
        EXPECT_FALSE(CSerializableString().Read(clipboard));
        // Refusal leaves the forged word in place; only Clear resets it.
        EXPECT_EQ(used(), hostile) << "left as it was";
        EXPECT_TRUE(clipboard.Clear());
        EXPECT_TRUE(clipboard.Push("a", 1));
        EXPECT_TRUE(clipboard.Clear());
    }
}

TEST_F(CommBlock, WithoutItsBlockOrAsTheNullStackNothingMoves)
{
    // Both the runtime folder and, below, its cache fallback are made writable by everyone; with
    // them the block does not open, as is_open shows at the end.
    test::TempDir open_dir;
    const std::string open_folder = open_dir.path() + "/orvanta";
    // chmod follows mkdir because the mode given to mkdir is reduced by the process umask.
    mkdir(open_folder.c_str(), 0777);
    chmod(open_folder.c_str(), 0777);
    test::EnvironmentOverride not_private("XDG_RUNTIME_DIR", open_dir.path().c_str());
    // Nor is the folder in the cache that takes its place.
    const std::string cache_folder = open_dir.path() + "/cache/orvanta/runtime";
    mkdir((open_dir.path() + "/cache").c_str(), 0700);
    mkdir((open_dir.path() + "/cache/orvanta").c_str(), 0700);
    mkdir(cache_folder.c_str(), 0777);
    chmod(cache_folder.c_str(), 0777);
    test::EnvironmentOverride cache("XDG_CACHE_HOME", (open_dir.path() + "/cache").c_str());
    CCommMemoryMappedFilesClipboard unmapped(comm_block_capacity, std::u16string(comm_block_name));
    // A default-constructed CCommClipboard refuses every operation, like a mapping that did not
    // open.
    CCommClipboard null_stack;
    char byte = 0;
    for (CCommClipboard* stack : { static_cast<CCommClipboard*>(&unmapped), &null_stack }) {
        EXPECT_FALSE(stack->Clear());
        EXPECT_FALSE(stack->Push("a", 1));
        EXPECT_FALSE(stack->Pop(&byte, 1));
        // CommRead with no object to fill fails as well.
        EXPECT_FALSE(CommRead(*stack, nullptr));
    }
    EXPECT_FALSE(unmapped.is_open());
}

TEST(CommClipboardInstance, IsTheNullStackUntilOneIsSet)
{
    // With no instance set, GetInstance gives a stack whose push fails.
    CCommClipboard::SetInstance(nullptr);
    EXPECT_FALSE(CCommClipboard::GetInstance().Push("a", 1));
    // Ownership moves into SetInstance; the raw pointer is kept only to compare identities.
    auto set = std::make_unique<CCommClipboard>(8);
    CCommClipboard* kept = set.get();
    CCommClipboard::SetInstance(std::move(set));
    EXPECT_EQ(&CCommClipboard::GetInstance(), kept);
    // Setting null again leaves the global instance empty for the tests that follow.
    CCommClipboard::SetInstance(nullptr);
}

TEST_F(CommBlock, ATextGoesOnWithItsZeroAndItsByteCountOnTop)
{
    ASSERT_TRUE(CSerializableString(u"ab").Write(clipboard));
    // "ab" as UTF-16LE units, a zero unit, then the 32-bit little-endian byte count 6 pushed last
    // so that it lies on top.
    EXPECT_EQ(stack(), hex_bytes("6100 6200 0000 06000000"));
    ASSERT_TRUE(CSerializableString(u"").Write(clipboard));
    // The empty text adds its zero unit and count, 2 + 4 bytes: 10 + 6 = 16.
    EXPECT_EQ(used(), 16u);
    // A default-constructed string has no text and writes nothing.
    EXPECT_FALSE(CSerializableString().Write(clipboard)) << "no text";
    EXPECT_FALSE(CommWrite(clipboard, nullptr));

    CSerializableString read;
    // Reads come off in reverse order, so the empty text written last comes first.
    ASSERT_TRUE(CommRead(clipboard, &read));
    EXPECT_EQ(read.get_text(), u"");
    ASSERT_TRUE(read.Read(clipboard));
    EXPECT_EQ(read.get_text(), u"ab");
    EXPECT_EQ(used(), 0u);

    // The longest text that fits the block: 509 units, the zero and the count.
    const std::u16string longest(509, u'\u00e9');
    // 509 units take 1018 bytes; with the 2-byte zero and the 4-byte count that is exactly 1024.
    ASSERT_TRUE(CSerializableString(longest).Write(clipboard));
    ASSERT_TRUE(read.Read(clipboard));
    EXPECT_EQ(read.get_text(), longest);
    // 510 units and the zero take 1022 bytes, so the 4-byte count would reach 1026; the write
    // fails and leaves no bytes behind.
    EXPECT_FALSE(CSerializableString(std::u16string(510, u'x')).Write(clipboard)) << "the count does not fit";
    EXPECT_EQ(used(), 0u) << "nothing half written";
}

TEST_F(CommBlock, HostileTextsAreRefusedAndKeepTheOldValue)
{
    // Each case forges the used word and the data area; the reader must fail and keep its old
    // text.
    struct Case {
        const char* name;
        std::uint32_t used;
        std::string bytes;
    } cases[] = {
        { "empty stack", 0, "" },
        { "count cut short", 3, hex_bytes("040000") },
        { "count of zero", 4, hex_bytes("00000000") },
        { "odd count", 7, hex_bytes("610000 03000000") },
        { "count beyond the stack", 8, hex_bytes("61000000 08000000") },
        { "count above 1024", 1024, std::string(1020, '\0') + hex_bytes("02040000") },
        { "count of 4 GiB", 8, hex_bytes("61000000 ffffffff") },
        { "no terminating zero", 8, hex_bytes("61006200 04000000") },
        { "zero in the high byte only", 8, hex_bytes("61000061 04000000") },
    };

    // "count cut short" has 3 bytes, "odd count" is not whole units, 0x402 (1026) exceeds the
    // area, and in the last case the units 0x0061 and 0x6100 hold no zero unit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_block(c.used, c.bytes);
        CSerializableString text(u"kept");
        EXPECT_FALSE(text.Read(clipboard));
        EXPECT_EQ(text.get_text(), u"kept");
    }
    // Units after a zero inside the text are not part of it.
    write_block(12, hex_bytes("6100 0000 6200 0000 08000000"));
    CSerializableString text;
    ASSERT_TRUE(text.Read(clipboard));
    EXPECT_EQ(text.get_text(), u"a");
}

TEST_F(CommBlock, ABooleanIsOneByteZeroOrOne)
{
    ASSERT_TRUE(CSerializableBool(true).Write(clipboard));
    ASSERT_TRUE(CSerializableBool(false).Write(clipboard));
    // true is pushed first as 01, false lies on top as 00.
    EXPECT_EQ(stack(), hex_bytes("01 00"));
    CSerializableBool value(true);
    ASSERT_TRUE(value.Read(clipboard));
    // The top byte, false, comes off first.
    EXPECT_FALSE(value.get_value());
    ASSERT_TRUE(value.Read(clipboard));
    EXPECT_TRUE(value.get_value());
    // On an empty stack the read fails.
    EXPECT_FALSE(value.Read(clipboard));
    // A byte of 2 is neither zero nor one: refused, and the value stays true.
    write_block(1, hex_bytes("02"));
    EXPECT_FALSE(value.Read(clipboard));
    EXPECT_TRUE(value.get_value());
}

// The record's words after the path, from length on, in hex.
std::string record(const std::string& state, const std::u16string& path, const std::string& words)
{
    std::string bytes = hex_bytes(state);
    // The path field is always 260 UTF-16LE units (520 bytes), padded with zero units after the
    // path.
    for (std::size_t i = 0; i < 260; ++i) {
        const char16_t unit = i < path.size() ? path[i] : 0;
        bytes += static_cast<char>(unit & 0xff);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes + hex_bytes(words);
}

TEST_F(CommBlock, TheStatusRecordLiesInItsOwnOrderUnderTheBooleanTrue)
{
    ASSERT_TRUE(COrvantaStatus().Write(clipboard));
    ASSERT_TRUE(CSerializableBool(true).Write(clipboard));
    // 4 state bytes, 520 path bytes and 8 words of 4 bytes make 556; the boolean adds 1, giving
    // 557.
    EXPECT_EQ(used(), 557u);
    // length -1, position -1, format 2, rate, bits and bitrate 0, stereo 2, time 0
    EXPECT_EQ(stack(),
        record("01000000", u"", "ffffffff ffffffff 02000000 00000000 00000000 00000000 02000000 00000000")
            + hex_bytes("01"));
    ASSERT_TRUE(clipboard.Clear());

    COrvantaStatus playing;
    playing.state = COrvantaStatus::playing_paused;
    playing.set_path(u"/m/\u00e9t\u00e9.wav");
    playing.length = 0x12345;
    playing.position = 0x10;
    playing.format = COrvantaStatus::format_wav;
    playing.sample_rate = 44100;
    playing.bits_per_sample = 16;
    playing.bitrate_kbps = 1411;
    playing.stereo = COrvantaStatus::two_channels;
    playing.position_ms = 1234;
    ASSERT_TRUE(playing.Write(clipboard));
    // playing_paused is stored as 4, format_wav and two_channels as 1, 44100 as 0xac44, 1411 as
    // 0x583 and 1234 as 0x4d2.
    EXPECT_EQ(stack(),
        record("04000000", u"/m/\u00e9t\u00e9.wav",
            "45230100 10000000 01000000 44ac0000 10000000 83050000 01000000 d2040000"));

    COrvantaStatus read;
    ASSERT_TRUE(read.Read(clipboard));
    // to_bytes covers the whole record, so every field is compared at once.
    EXPECT_EQ(read.to_bytes(), playing.to_bytes());
    EXPECT_EQ(read.get_path(), u"/m/\u00e9t\u00e9.wav");
    EXPECT_EQ(used(), 0u);
    // The record took the whole stack; a second read finds nothing.
    EXPECT_FALSE(read.Read(clipboard));
}

TEST(CommStatusPath, IsCutToItsFieldWithoutSplittingACharacter)
{
    COrvantaStatus status;
    // 300 units are cut to the field's 260, which then holds no terminating zero.
    status.set_path(std::u16string(300, u'a'));
    EXPECT_EQ(status.get_path(), std::u16string(260, u'a')) << "no zero when it fills the field";
    // A character outside the BMP whose halves would straddle the cut.
    status.set_path(std::u16string(259, u'a') + u"\U0001F3B5" + u"b");
    // The pair would sit at units 259 and 260; only its high half fits, so both halves are
    // dropped.
    EXPECT_EQ(status.get_path(), std::u16string(259, u'a'));
    status.set_path(std::u16string(258, u'a') + u"\U0001F3B5" + u"b");
    // With 258 units before it the pair ends at unit 259 and fits whole; the 'b' after it is cut.
    EXPECT_EQ(status.get_path(), std::u16string(258, u'a') + u"\U0001F3B5");
    status.set_path(u"");
    // Byte 4 is the first byte of the path field, after the 4-byte state word; an empty path
    // leaves it zero.
    EXPECT_EQ(status.to_bytes()[4], 0);
}

}
