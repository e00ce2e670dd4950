/*
 * Tests how SoftKeyMenu::fill_left and fill_right turn a form's menu items into MenuEntry trees
 * for the two soft keys. Buttons and check boxes are given smartphone menu impls whose label picks
 * the key: "#smartphone_ok#" goes left, and the others, sub-menus and tab pages go right. Each
 * helper fills a fresh tree, keeps a copy for inspecting texts, owners and flags, and returns
 * describe()'s flat string, so each case compares one string. Sub-menu entries come from the
 * CommandLog's drop_down, and a loaded language file changes titles and the names of entries
 * without text.
 */
#include "skinner/menus/SoftKeyMenu.h"

#include "skinner/core/MenuEntry.h"
#include "skinner/widgets/buttons/ControlButton.h"
#include "skinner/widgets/buttons/ControlButtonImplMenuSmartphone.h"
#include "skinner/widgets/buttons/ControlCheckBox.h"
#include "skinner/widgets/buttons/ControlCheckBoxImplMenuSmartphone.h"
#include "skinner/menus/MenuMainSubMenu.h"
#include "tests/skinner/MenuFormScreen.h"
#include "tests/support/TempDir.h"

#include <fstream>

#include <memory>
#include <string>
#include <vector>

using namespace skinner;

namespace {

// A button of the skin on a soft key whatever the edition: its part is the menu entry.
class KeyButton : public ControlButton {
public:
    // Sets the text first, then drops the current impl and installs the menu impl. The label
    // decides which key takes the button.
    KeyButton(Container& container, std::u16string_view id, std::u16string_view text, std::u16string_view label)
        : ControlButton(container, id)
    {
        set_text(text);
        set_impl(nullptr);
        set_impl(std::make_unique<ControlButtonImplMenuSmartphone>(*this, std::u16string(label)));
    }
};

class KeyCheckBox : public ControlCheckBox {
public:
    // With an empty label the check box lands on the right key, as in "Menu{btnPlay,chkLoop}".
    KeyCheckBox(Container& container, std::u16string_view id, std::u16string_view text)
        : ControlCheckBox(container, id)
    {
        set_text(text);
        set_impl(nullptr);
        set_impl(std::make_unique<ControlCheckBoxImplMenuSmartphone>(*this, u""));
    }
};

// "text{child,child}" with "id" for leaves, "*" after a checked one, "|" after
// one with a separator and "-" after a disabled one; a leaf tree is "=id".
std::string describe(const MenuEntry& entry)
{
    // The root is written "=id" when it has no children, otherwise by its text. Leaf children are
    // written by id and nested sub-menus recursively. The "-" mark comes only from describe's own
    // entry, so a disabled leaf child is not marked and the cases check its enabled flag directly.
    std::string out = platform::to_utf8(entry.children.empty() ? u"=" + entry.id : entry.text);
    if (entry.checked)
        out += "*";
    if (!entry.enabled)
        out += "-";
    if (entry.children.empty())
        return out;
    out += "{";
    for (std::size_t i = 0; i < entry.children.size(); ++i) {
        const MenuEntry& child = entry.children[i];
        out += (i ? "," : "") + (child.children.empty() ? platform::to_utf8(child.id) : describe(child));
        if (child.checked)
            out += "*";
        if (child.separator_after)
            out += "|";
    }
    return out + "}";
}

class SoftKeyMenuTest : public test::MenuFormScreen {
protected:
    std::string left()
    {
        // The fake id is what an empty left key keeps, as "=#FakeIdSoft2#" shows for the right.
        MenuEntry tree(u"#FakeIdSoft1#", u"");
        SoftKeyMenu::fill_left(form.menu_items(), menus_skin.translator(), tree);
        // The tree is copied so the cases can read texts, owners and flags the string leaves out.
        last_left = tree;
        return describe(tree);
    }

    std::string right()
    {
        MenuEntry tree(u"#FakeIdSoft2#", u"");
        SoftKeyMenu::fill_right(form.menu_items(), menus_skin.translator(), tree);
        last_right = tree;
        return describe(tree);
    }

    test::CommandLog log;
    // The log is the form's listener; its drop_down supplies the entries of any sub-menu.
    Form form { nullptr, menus_skin, u"SoftKeys", &log };
    MenuEntry last_left;
    MenuEntry last_right;
};

TEST_F(SoftKeyMenuTest, OneOkButtonIsTheLeftKeyItselfAndTheRightKeyIsBlank)
{
    KeyButton ok { form, u"btnOk", u"Done", u"#smartphone_ok#" };
    EXPECT_EQ(left(), "=btnOk");
    EXPECT_EQ(last_left.text, u"Done");
    // The owner points at the button, so pressing the key reaches that control.
    EXPECT_EQ(last_left.owner, &ok);
    // An empty tree: no text, no owner, so the key does nothing.
    EXPECT_EQ(right(), "=#FakeIdSoft2#");
    EXPECT_EQ(last_right.text, u"");
    EXPECT_EQ(last_right.owner, nullptr);
}

TEST_F(SoftKeyMenuTest, KeysWithSeveralEntriesTakeTheirGenericTitles)
{
    KeyButton ok { form, u"btnOk", u"Done", u"#smartphone_ok#" };
    KeyButton yes { form, u"btnYes", u"Yes", u"#smartphone_ok#" };
    KeyButton play { form, u"btnPlay", u"Play", u"" };
    KeyCheckBox loop { form, u"chkLoop", u"Loop" };
    // Two entries on a key make a titled sub-menu, "Action" on the left and "Menu" on the right.
    EXPECT_EQ(left(), "Action{btnOk,btnYes}");
    EXPECT_EQ(right(), "Menu{btnPlay,chkLoop}");

    // The menus follow the controls: a checked box, a hidden button, a disabled one.
    loop.set_checked(true, false);
    yes.set_visible(false);
    play.set_enabled(false);
    // With Yes hidden only Ok is left, so the left key is that entry again rather than a menu.
    EXPECT_EQ(left(), "=btnOk");
    EXPECT_EQ(right(), "Menu{btnPlay,chkLoop*}");
    // The disabled Play is still listed; only its flag changes.
    EXPECT_FALSE(last_right.children[0].enabled);
}

TEST_F(SoftKeyMenuTest, TheTitlesAreTranslated)
{
    test::TempDir dir;
    const std::string language = dir.file("Other.lng");
    // menuSoftButtonOk and menuSoftButtonMenu give the two generic titles.
    std::ofstream(language) << "menuSoftButtonOk Do\nmenuSoftButtonMenu More\n";
    ASSERT_TRUE(menus_skin.load_language(platform::from_utf8(language)));
    KeyButton ok { form, u"btnOk", u"Done", u"#smartphone_ok#" };
    KeyButton yes { form, u"btnYes", u"Yes", u"#smartphone_ok#" };
    KeyButton play { form, u"btnPlay", u"Play", u"" };
    KeyButton stop { form, u"btnFlat", u"Stop", u"" };
    EXPECT_EQ(left(), "Do{btnOk,btnYes}");
    EXPECT_EQ(right(), "More{btnPlay,btnFlat}");
}

TEST_F(SoftKeyMenuTest, MenuItemsMergeIntoTheRightKeyAfterTheOthersAndLendItTheirText)
{
    log.drop_down = { MenuEntry(u"cmdCut", u"Cut"), MenuEntry(u"cmdPaste", u"Paste") };
    MenuMainSubMenu edit { form, u"mnuEdit", u"Edit", 1, u"#smartphone_menu#" };
    KeyButton play { form, u"btnPlay", u"Play", u"" };
    // A sub-menu labelled "#smartphone_menu#" lends its text as the title, and its entries follow
    // the other right-key entries.
    EXPECT_EQ(right(), "Edit{btnPlay,cmdCut,cmdPaste}");
    // The merged entries answer to the item's owner.
    EXPECT_EQ(last_right.children[1].owner, &edit);
    EXPECT_EQ(last_right.children[0].owner, &play);
}

TEST_F(SoftKeyMenuTest, AnUnlabelledSubMenuStaysOneNestedEntry)
{
    log.drop_down = { MenuEntry(u"cmdNew", u"New") };
    MenuMainSubMenu file { form, u"mnuFile", u"File", 1, u"" };
    KeyButton play { form, u"btnPlay", u"Play", u"" };
    // Without a label the sub-menu stays one nested entry under the generic title.
    EXPECT_EQ(right(), "Menu{File{cmdNew},btnPlay}");
}

TEST_F(SoftKeyMenuTest, TabPagesComeLastBetweenSeparators)
{
    log.drop_down = { MenuEntry(u"pageOne", u"One"), MenuEntry(u"pageTwo", u"Two") };
    MenuMainSubMenu pages { form, u"tabPages", u"", 1, u"#smartphone_tab#" };
    KeyButton play { form, u"btnPlay", u"Play", u"" };
    // Tab pages follow the other entries, with a separator after the entry before them and after
    // the last page.
    EXPECT_EQ(right(), "Menu{btnPlay|,pageOne,pageTwo|}");
}

TEST_F(SoftKeyMenuTest, OnlyTabPagesLeaveNoLeadingSeparator)
{
    log.drop_down = { MenuEntry(u"pageOne", u"One"), MenuEntry(u"pageTwo", u"Two") };
    MenuMainSubMenu pages { form, u"tabPages", u"", 1, u"#smartphone_tab#" };
    // With nothing before the pages, only the trailing separator remains.
    EXPECT_EQ(right(), "Menu{pageOne,pageTwo|}");
}

}

namespace {

// A soft-key menu shows no pictures: an entry without text takes the language
// file's name of its command, nested ones too, and its command when the file
// has no name. A disabled one is named all the same; an empty key stays blank.
TEST_F(SoftKeyMenuTest, EntriesWithoutTextAreNamedByTheLanguageFile)
{
    test::TempDir dir;
    const std::string language = dir.file("Other.lng");
    std::ofstream(language) << "btnPlay Play or pause\ncmdNew New file\nbtnOk OK\n";
    ASSERT_TRUE(menus_skin.load_language(platform::from_utf8(language)));
    // A form with no controls leaves the right key blank even with a language loaded.
    EXPECT_EQ(right(), "=#FakeIdSoft2#");
    EXPECT_EQ(last_right.text, u"");

    KeyButton ok { form, u"btnOk", u"", u"#smartphone_ok#" };
    EXPECT_EQ(left(), "=btnOk");
    EXPECT_EQ(last_left.text, u"OK") << "the key itself shows the name";

    // cmdNew has no text and takes "New file" from the language file; cmdOpen keeps its own.
    log.drop_down = { MenuEntry(u"cmdNew", u""), MenuEntry(u"cmdOpen", u"Open") };
    MenuMainSubMenu file { form, u"mnuFile", u"File", 1, u"" };
    KeyButton play { form, u"btnPlay", u"", u"" };
    KeyButton flat { form, u"btnFlat", u"", u"" };
    // Disabling Play does not stop it from being named.
    play.set_enabled(false);
    EXPECT_EQ(right(), "Menu{File{cmdNew,cmdOpen},btnPlay,btnFlat}");
    EXPECT_EQ(last_right.children[0].children[0].text, u"New file");
    EXPECT_EQ(last_right.children[0].children[1].text, u"Open") << "a text of its own stays";
    EXPECT_EQ(last_right.children[1].text, u"Play or pause");
    EXPECT_FALSE(last_right.children[1].enabled);
    EXPECT_EQ(last_right.children[2].text, u"btnFlat") << "without a name, the command";
}

}
