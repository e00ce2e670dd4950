/*
 * Passes a form's hardware-key settings on to a HardwareKeysImpl, which watches the form's window
 * and reads the button list when built.
 */
#include "skinner/system/HardwareKeys.h"

#include "os/Registry.h"
#include "skinner/core/Form.h"
#include "skinner/core/FormImpl.h"

namespace skinner {

HardwareKeys::HardwareKeys(Form& form)
    : m_impl(std::make_unique<HardwareKeysImpl>(form.window().handle(), &form))
{
}

HardwareKeys::~HardwareKeys() = default;

int HardwareKeys::get_key_count()
{
    // Counts the shell's sub-keys afresh at each call and needs no object, so the result can
    // differ from get_count() if the list changed after construction.
    return int(os::registry_enum_subkeys(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shell\\Keys").size());
}

void HardwareKeys::register_key(std::size_t index, std::u16string_view command)
{
    m_impl->register_key(index, command);
}

void HardwareKeys::set_release_on_deactivate(bool release)
{
    m_impl->set_release_on_deactivate(release);
}

void HardwareKeys::set_known_commands(std::vector<std::u16string> commands)
{
    m_impl->set_known_commands(std::move(commands));
}

void HardwareKeys::set_repeating_commands(std::vector<std::u16string> commands)
{
    m_impl->set_repeating_commands(std::move(commands));
}

}
