/*
 * Tests the open and close rules of the in-memory clipboard and the process-wide clipboard slot.
 * With nothing installed, platform::clipboard() refuses to open; a ScopedService installs a
 * MemoryClipboard only for its block.
 */
#include "platform/core/Clipboard.h"
#include "platform/core/headless/MemoryClipboard.h"

#include <gtest/gtest.h>

TEST(MemoryClipboard, OneHolderAtATime)
{
    platform::headless::MemoryClipboard clipboard;
    // set_text fails before open, because only the holder may write.
    EXPECT_FALSE(clipboard.set_text(u"closed"));
    ASSERT_TRUE(clipboard.open());
    // A second open while the clipboard is held fails: there is one holder at a time.
    EXPECT_FALSE(clipboard.open());
    EXPECT_FALSE(clipboard.text().has_value());
    EXPECT_TRUE(clipboard.set_text(u"text"));
    clipboard.close();
    EXPECT_FALSE(clipboard.text().has_value()); // closed: nothing to read
    ASSERT_TRUE(clipboard.open());
    EXPECT_EQ(clipboard.text(), u"text");
    EXPECT_TRUE(clipboard.empty());
    // empty() removed the text that was just read, so the next read finds none.
    EXPECT_FALSE(clipboard.text().has_value());
    clipboard.close();
}

TEST(Clipboard, NoneUntilOneIsInstalled)
{
    EXPECT_FALSE(platform::clipboard().open());
    {
        platform::ScopedService<platform::Clipboard, platform::headless::MemoryClipboard> memory(
            platform::clipboard_slot());
        ASSERT_TRUE(platform::clipboard().open());
        EXPECT_TRUE(platform::clipboard().set_text(u"text"));
        platform::clipboard().close();
    }
    // Once the ScopedService ends the slot is empty again, so open fails and text() has no value.
    EXPECT_FALSE(platform::clipboard().open());
    EXPECT_FALSE(platform::clipboard().text().has_value());
}
