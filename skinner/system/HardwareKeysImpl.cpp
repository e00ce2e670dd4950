/*
 * Reads the shell's button list from the registry into records sorted by key code and takes or
 * releases each key as a hot key of one window. register_key stores a command and calls
 * register_all. For every record, register_all first releases the shell's hold on the key, then
 * registers the key to the window only if some record with that key has a command. window_proc
 * takes the keys again on activation and gives them back on deactivation (when asked) and on
 * destroy. It turns hot-key messages into the listener's on_command.
 */
#include "skinner/system/HardwareKeysImpl.h"

#include "liba/Conversion.h"
#include "os/Log.h"
#include "os/Registry.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/WindowManager.h"
#include "skinner/core/Listener.h"

#include <algorithm>

namespace skinner {

namespace {

constexpr std::u16string_view keys_path = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shell\\Keys";

std::unique_ptr<platform::Icon> icon_of(std::u16string_view icon_value)
{
    // "file,index": the shell's small icon of the file.
    return platform::small_file_icon(icon_value.substr(0, icon_value.find(u',')));
}

}

HardwareKeysImpl::HardwareKeysImpl(platform::Window window, Listener* listener)
    : m_window(window)
    , m_listener(listener)
{
    subclass(window);
    read_records();
}

HardwareKeysImpl::~HardwareKeysImpl()
{
    // Keys taken must not stay away from the shell once nobody answers them.
    give_all_back();
}

void HardwareKeysImpl::read_records()
{
    for (const std::u16string& sub_key : os::registry_enum_subkeys(keys_path)) {
        std::u16string path = std::u16string(keys_path) + u"\\" + sub_key;
        Record record;
        // The result is ignored, so a missing "Name" leaves the name empty.
        os::registry_read_string(path, u"Name", record.name);
        std::u16string icon;
        if (os::registry_read_string(path, u"Icon", icon))
            record.icon = icon_of(icon);
        // The sub-key's own name gives the key code.
        record.key = key_code_from_name(sub_key);
        m_records.push_back(std::move(record));
    }
    // A stable sort keeps the registry order among records with the same key, and that order
    // decides which of them answers.
    std::stable_sort(
        m_records.begin(), m_records.end(), [](const Record& a, const Record& b) { return a.key < b.key; });
}

std::uint32_t HardwareKeysImpl::key_code_from_name(std::u16string_view sub_key)
{
    if (sub_key.size() < 2)
        return 0;
    // A character that is no hexadecimal digit counts as 0.
    const auto digit = [](char16_t c) { return std::uint32_t(std::max(liba::hex_digit_value(c), 0)); };
    // For example, "40C1" gives 'C' (12) and '1', so 12 << 4 | 1 is 0xC1.
    return digit(sub_key[sub_key.size() - 2]) << 4 | digit(sub_key.back());
}

bool HardwareKeysImpl::is_known(std::u16string_view command) const
{
    // An empty list accepts every command, so no filtering happens until a list is set.
    return m_known_commands.empty() || std::ranges::find(m_known_commands, command) != m_known_commands.end();
}

void HardwareKeysImpl::register_key(std::size_t index, std::u16string_view command)
{
    if (index >= m_records.size())
        return;
    if (!is_known(command)) {
        os::log() << u"HardwareKeys: ignoring the unknown command " << command << u"\n";
        // The unknown command becomes empty, which gives the key back rather than keeping an older
        // command.
        command = {};
    }
    m_records[index].command = command;
    // Every key is redone, since a record's change can alter which record answers a shared key.
    register_all();
}

// The command that answers a key is the first record's that has one.
const HardwareKeysImpl::Record* HardwareKeysImpl::answering(std::uint32_t key) const
{
    auto found = std::ranges::find_if(
        m_records, [key](const Record& r) { return r.key == key && !r.command.empty(); });
    return found == m_records.end() ? nullptr : &*found;
}

bool HardwareKeysImpl::repeats_when_held(std::uint32_t key) const
{
    const Record* record = answering(key);
    // Matches by exact command text.
    return record && std::ranges::find(m_repeating_commands, record->command) != m_repeating_commands.end();
}

void HardwareKeysImpl::register_all()
{
    for (const Record& r : m_records) {
        // This runs for every record, whether or not its key is then taken.
        platform::release_shell_hot_key(platform::mod::win, r.key);
        // A held button steps on (the volume, a skip) or runs its command once, as a tap does.
        const std::uint32_t repeats = repeats_when_held(r.key) ? 0 : platform::mod::no_repeat;
        // A key named by two records is registered twice under the same id, with the same answer
        // both times.
        if (answering(r.key))
            platform::register_hot_key(m_window, int(r.key), platform::mod::win | repeats, r.key);
        else
            platform::unregister_hot_key(m_window, int(r.key));
    }
}

void HardwareKeysImpl::give_all_back()
{
    for (const Record& r : m_records) {
        // Both calls run for every record, so every key is given back whether it was taken or not.
        platform::release_shell_hot_key(platform::mod::win, r.key);
        platform::unregister_hot_key(m_window, int(r.key));
    }
}

void HardwareKeysImpl::on_hotkey(std::uint32_t key)
{
    // Without a listener, hot keys are dropped before logging.
    if (!m_listener)
        return;
    os::log() << u"WM_HOTKEY" << int(key) << u"\n";
    // A key whose records have no command does nothing.
    if (const Record* record = answering(key))
        m_listener->on_command(record->command);
}

platform::LResult HardwareKeysImpl::window_proc(
    platform::MessageId message, platform::WParam wparam, platform::LParam lparam, MessageContext&)
{
    switch (message) {
    case platform::msg::hot_key:
        on_hotkey(platform::hot_key_key(lparam));
        break;
    case platform::msg::activate:
        // Any state other than inactive takes the keys again, so assignments come back when the
        // window regains activation.
        if (wparam != platform::wa::inactive)
            register_all();
        else if (m_release_on_deactivate)
            give_all_back();
        break;
    case platform::msg::destroy:
        // The destructor gives the keys back again after this.
        give_all_back();
        break;
    default:
        break;
    }
    return 0;
}

}
