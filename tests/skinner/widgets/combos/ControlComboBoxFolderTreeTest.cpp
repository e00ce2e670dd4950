/*
 * Tests the folder-tree combo box: a path frame shows the chosen folder, and the button opens a
 * drop-down tree of folders whose rows are read through combo.tree(). Before each test the fixture
 * creates a small folder tree under "Collection" in a temporary directory, points the combo at it,
 * activates the form, runs and clears the event log, so each test's log holds only its own events.
 * Taps and keys are queued on the screen with delays and play out in run(). A call step reads the
 * drop-down while it is open, since tree() is null once it has closed.
 */
#include "tests/skinner/TreesScreen.h"

#include "platform/ui/Input.h"
#include "skinner/widgets/combos/ControlComboBoxFolderTree.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"
#include "tests/skinner/EditionOnly.h"

#include <gmock/gmock.h>

#include <filesystem>

using ::testing::ElementsAre;
using skinner::ControlTreeFolderNode;
using skinner::Point;
namespace fs = std::filesystem;

namespace {

class ControlComboBoxFolderTreeTest : public test::TreesScreen {
protected:
    // Members are initialized in declaration order, and this order is relied on: top needs temp,
    // and combo needs form.
    test::TempDir temp;
    std::string top = temp.file("Collection");
    skinner::Form form { nullptr, trees, u"FolderCombos", &log };
    skinner::ControlComboBoxFolderTree combo { form, u"Combo" };

    void SetUp() override
    {
        // create_directories also makes every parent folder. The tree is therefore Collection with
        // Music (Albums/Rock/Live Recordings and Singles) and Spoken.
        for (const char* folder : { "Music/Albums/Rock/Live Recordings", "Music/Singles", "Spoken" })
            fs::create_directories(fs::path(top) / folder);
        // The combo starts on the top folder itself; the empty relative path stands for it.
        combo.set_path(path(""));
        form.set_active(true);
        run();
        log.clear();
    }

    // Joins a path relative to the top folder with "/", the empty path meaning the top folder, and
    // converts it to UTF-16 to compare with the combo's paths.
    std::u16string path(const std::string& relative) const
    {
        return platform::from_utf8(relative.empty() ? top : top + "/" + relative);
    }

    platform::Point screen_point(Point client) const { return on_screen(form, client); }
    // The button is at client (200,20) on the combo's right. Drop-down rows are 16 pixels high and
    // start at y 30, so row 2's centre is at y 70.
    platform::Point button_point() const { return screen_point({ 200, 20 }); }
    // A row of the drop-down, which opens below the combo box.
    platform::Point row_point(std::int32_t row) const { return screen_point({ 80, 30 + row * 16 + 8 }); }

    // What the open drop-down shows: the selected folder's path and the names of the rows.
    struct Shown {
        std::u16string selected;
        std::vector<std::string> rows;
    };
    // Returns an empty Shown when no drop-down is open. Otherwise it returns every visible row's
    // folder name in order, plus the selected row's path; selected stays empty when the selected
    // row index is negative.
    Shown shown() const
    {
        Shown out;
        const skinner::ControlTreeFolderSelectionStrategySingleRow* tree = combo.tree();
        if (!tree)
            return out;
        for (std::int32_t row = 0; row < tree->get_item_count(); ++row)
            out.rows.push_back(test::narrow(static_cast<ControlTreeFolderNode*>(tree->node_at(row))->name()));
        if (tree->get_selected_row() >= 0)
            out.selected = static_cast<ControlTreeFolderNode*>(tree->node_at(tree->get_selected_row()))->get_path();
        return out;
    }
};

TEST_F(ControlComboBoxFolderTreeTest, TheDeviceRootReadsAsItsNameAndOpensSelected)
{
    // The root "/" is kept as the path but shown as "My Device", both in the frame and as the
    // tree's first row.
    combo.set_path(u"/");
    EXPECT_EQ(combo.get_path(), u"/");
    EXPECT_THAT(combo.path_frame().lines(), ElementsAre(u"My Device"));
    Shown inside;
    // The drop-down's contents are captured while it is open, and Escape then closes it without
    // changing the choice.
    screen->tap(button_point()).call([&] { inside = shown(); }, 100).key(platform::vk::escape, 10);
    run();
    EXPECT_EQ(inside.selected, u"/");
    ASSERT_FALSE(inside.rows.empty());
    EXPECT_EQ(inside.rows.front(), "My Device");
    EXPECT_EQ(combo.get_path(), u"/");
    EXPECT_EQ(combo.tree(), nullptr);
}

// Starting on Collection, Down reaches Music, the Rights open it and go on into Albums, and Enter
// keeps that folder.
TEST_F(ControlComboBoxFolderTreeTest, AChosenFolderIsShownExpandedWhenTheDropDownOpensAgain)
{
    // Down to Music, open it, into Albums; Enter closes.
    screen->tap(button_point())
        .key(platform::vk::down, 100)
        .key(platform::vk::right, 10)
        .key(platform::vk::right, 10)
        .key(platform::vk::enter, 10);
    run();
    EXPECT_EQ(combo.get_path(), path("Music/Albums"));
    // The folder selected on opening, then each move; the sender is the tree.
    EXPECT_THAT(log.events, ElementsAre("selection ", "selection ", "selection ", "closed Combo"));

    Shown inside;
    screen->tap(button_point()).call([&] { inside = shown(); }, 100).key(platform::vk::escape, 10);
    run();
    EXPECT_EQ(inside.selected, path("Music/Albums"));
    // On reopening, the chosen folder and its ancestors are expanded: Albums shows Rock, and Music
    // shows both children. Rock and Spoken stay collapsed.
    EXPECT_THAT(inside.rows, ElementsAre("Collection", "Music", "Albums", "Rock", "Singles", "Spoken"));
}

TEST_F(ControlComboBoxFolderTreeTest, TappingAFolderChoosesIt)
{
    // In the first tree (Collection, Music, Spoken) row 2 is Spoken. The tap at (230,220) lies
    // outside the drop-down and closes it with that choice kept.
    screen->tap(button_point()).tap(row_point(2), 100).tap(screen_point({ 230, 220 }), 10);
    run();
    EXPECT_EQ(combo.get_path(), path("Spoken"));
    // Choosing a folder inside the tree does not move the tree's root away from the top folder.
    EXPECT_EQ(combo.root_path(), path(""));
}

TEST_F(ControlComboBoxFolderTreeTest, ClosingWithoutAChoiceKeepsTheFolder)
{
    combo.path_frame().set_text(path("Music/Singles"));
    // Both ways of closing, Escape and a tap outside, are tried in turn, and neither changes the
    // folder.
    for (bool by_key : { true, false }) {
        if (by_key)
            screen->tap(button_point()).key(platform::vk::escape, 100);
        else
            screen->tap(button_point()).tap(screen_point({ 230, 220 }), 100);
        run();
        EXPECT_EQ(combo.get_path(), path("Music/Singles"));
    }
    // A folder outside the tree opens with nothing selected and stays chosen.
    combo.path_frame().set_text(u"/nowhere/at/all");
    Shown inside;
    screen->tap(button_point()).call([&] { inside = shown(); }, 100).key(platform::vk::escape, 10);
    run();
    EXPECT_EQ(inside.selected, u"");
    // With no folder of the tree selected, only the top folder is expanded.
    EXPECT_THAT(inside.rows, ElementsAre("Collection", "Music", "Spoken"));
    EXPECT_EQ(combo.get_path(), u"/nowhere/at/all");
}

// Moving through the tree chooses each folder in turn; Escape (the phones'
// Back) leaves it with the folder chosen when it opened, and the owner hears
// of that one last.
TEST_F(ControlComboBoxFolderTreeTest, EscapeLeavesTheFolderChosenWhenTheTreeOpened)
{
    combo.path_frame().set_text(path("Music/Singles"));
    std::u16string followed;
    screen->tap(button_point())
        .key(platform::vk::down, 100)
        .call([&] { followed = combo.get_path(); }, 10)
        .key(platform::vk::escape, 10);
    run();
    // While the tree is open, Down changes the combo's path at once. Escape then restores
    // Music/Singles, and the log ends with that restoring selection followed by the close.
    EXPECT_NE(followed, path("Music/Singles"));
    EXPECT_EQ(combo.get_path(), path("Music/Singles"));
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back(), "closed Combo");
    EXPECT_EQ(log.events[log.events.size() - 2], "selection Combo");
}

TEST_F(ControlComboBoxFolderTreeTest, ThePathFrameNamesTheDeviceRootAndKeepsThePath)
{
    // text() returns exactly what was set. Only the shown line changes: "/", "\\" and the empty
    // string all read "My Device", and any other path is shown unchanged.
    skinner::ControlPathFrame frame { form, u"Wide" };
    struct Case {
        std::u16string text;
        std::u16string shown;
    };
    const Case cases[] = {
        { u"/", u"My Device" },
        { u"\\", u"My Device" },
        { u"", u"My Device" },
        { u"/Storage Card", u"/Storage Card" },
        { u"/a/b/", u"/a/b/" },
    };
    for (const Case& c : cases) {
        frame.set_text(c.text);
        EXPECT_EQ(frame.text(), c.text);
        EXPECT_THAT(frame.lines(), ElementsAre(c.shown)) << test::narrow(c.text);
    }
}

TEST_F(ControlComboBoxFolderTreeTest, ALongPathLosesItsStartAndTheDropDownShowsTheTree)
{
    // Pocket PC only: a wide frame showing the root, a narrow frame with a long path, and the
    // combo on the deepest folder are compared with a stored screenshot while the drop-down is
    // open.
    ORVANTA_POCKET_PC_ONLY();
    skinner::ControlPathFrame wide { form, u"Wide" };
    skinner::ControlPathFrame narrow { form, u"Narrow" };
    wide.set_text(u"/");
    narrow.set_text(u"/Storage Card/Recordings/2007/Interview");
    combo.path_frame().set_text(path("Music/Albums/Rock/Live Recordings"));
    bool matches = false;
    screen->tap(button_point())
        .call([&] { matches = test::matches_screenshot(screen->shown(), "folder_combo"); }, 100)
        .key(platform::vk::escape, 10);
    run();
    EXPECT_TRUE(matches);
}

}
