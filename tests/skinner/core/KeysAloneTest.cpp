#include "os/Registry.h"
#include "platform/ui/Input.h"
#include "platform/ui/WindowManager.h"
#include "skinner/core/FormImpl.h"
#include "tests/skinner/EditionOnly.h"
#include "tests/skinner/MenuFormScreen.h"
#include "tests/support/BuildPath.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>

#include <optional>

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

// The Smartphone edition has no touch screen: keys alone reach the controls.
// Where the tests skip, nothing is made before the skip: no screen, skin or
// window, and the registry store is the test's own, so nothing another test
// does to the shared one reaches it.
class KeysAlone : public ::testing::Test {
protected:
    struct Scene {
        void run() { screen->run_until_idle(); }

        test::TempDir dir;
        os::ScopedRegistryFile registry { dir.file("registry") };
        platform::ScopedService<platform::Clock, platform::headless::FakeClock> clock { platform::clock_slot(),
            10000 };
        platform::ScopedService<platform::Display, platform::headless::HeadlessDisplay> screen {
            platform::display_slot(), platform::ScreenMode {}
        };
        skinner::Properties menus_skin { platform::from_utf8(ORVANTA_MENUS_SKIN), { 240, 320 } };
        skinner::Form form { nullptr, menus_skin, u"Bar" };
        test::ProbeControl pad { form, u"Pad" };
    };

    void SetUp() override
    {
        ORVANTA_SMARTPHONE_ONLY();
        scene.emplace();
        // Shown as the program shows its main form, which it builds hidden.
        scene->form.show(false);
        scene->form.show(true);
        scene->run();
    }

    std::optional<Scene> scene;
};

TEST_F(KeysAlone, TheFormInFrontGivesItsControlTheFocus)
{
    skinner::Form& form = scene->form;
    test::ProbeControl& pad = scene->pad;
    EXPECT_TRUE(form.is_active());
    EXPECT_THAT(pad.events, Contains("focus+"));
    EXPECT_TRUE(form.is_focused(&pad));

    pad.clear();
    skinner::Form other { nullptr, scene->menus_skin, u"Bar" };
    platform::set_foreground_window(other.window().handle());
    scene->run();
    EXPECT_FALSE(form.is_active());
    EXPECT_THAT(pad.events, ElementsAre("focus-"));
}

TEST_F(KeysAlone, AKeyComesAsItsCodeAndThenAsItsCharacter)
{
    scene->pad.clear();
    scene->screen->key('A').key(platform::vk::left);
    scene->run();
    EXPECT_THAT(scene->pad.events, ElementsAre("key 20", "text a", "keyup 20", "key 4", "keyup 4"));
}

}
