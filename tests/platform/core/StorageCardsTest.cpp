/*
 * Tests storage_cards against a mount table read from a file set by set_mount_source. Only mount
 * points below the given card folders that exist as folders are listed, each once and with its
 * escapes decoded.
 */
#include "platform/core/StorageCards.h"

#include "platform/core/Utf8.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(StorageCards, MountPointsBelowTheCardFolders)
{
    test::TempDir dir;
    auto media = dir.file("media"), mnt = dir.file("mnt");
    // Each mount point the result lists must exist as a folder; the folder for /unplugged is never
    // made.
    for (auto folder : { media, media + "/user", media + "/user/SD Card", mnt, mnt + "/usb" })
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    // In this mount table format, \040 stands for a space. The /usb line appears twice. The tmpfs
    // line mounts the card folder itself rather than a folder below it. The garbage line has no
    // fields to parse.
    auto table = dir.write("mounts",
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/mmc0 "
            + media
            + "/user/SD\\040Card vfat rw 0 0\n"
              "/dev/sdb1 "
            + mnt
            + "/usb vfat rw 0 0\n"
              "/dev/sdb1 "
            + mnt
            + "/usb vfat rw 0 0\n"
              "/dev/sdc1 "
            + mnt
            + "/unplugged vfat rw 0 0\n"
              "tmpfs "
            + media
            + " tmpfs rw 0 0\n"
              "garbage\n");
    platform::set_mount_source(table, { media, mnt });
    auto cards = platform::storage_cards();
    // Putting back the real table and folders keeps later tests from reading this one.
    platform::set_mount_source("/proc/self/mounts", { "/media", "/mnt" });
    // The result holds SD Card, decoded, and /usb once; the root, the unplugged mount, the tmpfs
    // and the garbage line are not listed.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0], platform::from_utf8(media + "/user/SD Card"));
    EXPECT_EQ(cards[1], platform::from_utf8(mnt + "/usb"));
}
