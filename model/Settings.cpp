/*
 * Stores the program's settings in an XML file through one table that ties each stored member to
 * an element and an attribute. Save, load, merge and compare each walk that table and hand each
 * entry's member pointer to a visitor through std::visit, so a member is written, read back,
 * merged and compared the same way. Load brings numbers into the entry's range and keeps a value
 * it cannot read. The button list is sized by the device's hardware keys in the constructor,
 * before any load, and load reads only that many buttons.
 */
#include "model/Settings.h"

#include "liba/Conversion.h"
#include "liba/Path.h"
#include "model/FileAssociation.h"
#include "model/StoredNumber.h"
#include "os/PathMacros.h"
#include "os/Registry.h"
#include "os/XmlNode.h"
#include "platform/core/FileAssociations.h"
#include "platform/core/Utf8.h"

#include <limits>
#include <variant>

using os::XmlNode;

namespace {

// The hardware keys the UI framework has listed for the device.
constexpr std::u16string_view hardware_keys_key = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shell\\Keys";

int hardware_key_count()
{
    // One button per listed subkey; the count fixes the size of the button list.
    return static_cast<int>(os::registry_enum_subkeys(hardware_keys_key).size());
}

}

Settings::Settings()
{
    os::expand_path(u"%my_documents%", folder);
    os::expand_path(u"%my_documents%", explorer_folder);
    skin = liba::join_path(os::skins_folder(), liba::join_path(u"Default", u"Default.skin"));
    // Sized before any load, as Reader reads only as many buttons as the list holds.
    buttons.resize(static_cast<std::size_t>(hardware_key_count()));
}

std::u16string Settings::language_file() const
{
    return liba::join_path(u"%app_path%", language + u".lng");
}

std::u16string Settings::file_path()
{
    return liba::join_path(u"%app_path%", u"Orvanta.xml");
}

namespace {

// The buttons' attributes: the name followed by each key's index.
using ButtonList = std::vector<std::u16string> Settings::*;

// An equalizer band, stored as an element of its own.
struct Band {
    // The index into the equalizer bands: 0, 1 or 2 in the table.
    std::size_t index;
};

using Member = std::variant<int Settings::*, bool Settings::*, double Settings::*, std::u16string Settings::*,
    PlayMode Settings::*, SortMode Settings::*, ButtonList, Band, Schedule Settings::*>;

// The values a number may take; one read outside is brought to the nearest end.
struct Range {
    // The default range spans all doubles, so a field without one is left as read.
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
};

constexpr Range unit { 0.0, 1.0 };
constexpr Range turn_off { 0.0, Settings::max_turn_off };
constexpr Range level { 0.0, Settings::max_level };
constexpr Range speed { Settings::min_speed, Settings::max_speed };

// Where each stored member lives in the file: an attribute of an element, or
// the whole element when the attribute is empty. The file is written in the
// table's order, and what is written is what is read.
struct Field {
    // Entries of one element must stay together in the table: save opens a new element each time
    // the name changes.
    std::u16string_view element;
    std::u16string_view attribute;
    // The variant's alternative picks the overload each visitor calls for this entry.
    Member member;
    // Used only by Reader; Writer, Merger and Comparer ignore it.
    Range range {};
};

// Entries with an empty attribute hand the whole element to the member's own save and load.
const Field fields[] = {
    { u"Record", u"Codec", &Settings::codec },
    { u"Record", u"Channels", &Settings::channels },
    { u"Record", u"Bits", &Settings::bits },
    { u"Record", u"Samples", &Settings::samples },
    { u"Record", u"Bitrate", &Settings::bitrate },
    { u"Record", u"DefaultFolder", &Settings::default_folder },
    { u"Record", u"Folder", &Settings::folder },
    { u"Record", u"DateFolder", &Settings::date_folder },
    { u"Record", u"Prefix", &Settings::prefix },
    { u"Record", u"IncludeDate", &Settings::include_date },
    { u"Record", u"TurnOff", &Settings::record_turn_off, turn_off },
    { u"Record", u"VASOn", &Settings::vas_on },
    { u"Record", u"Vas", &Settings::vas, unit },
    { u"Record", u"Input", &Settings::input, unit },
    { u"Play", u"Volume", &Settings::volume, unit },
    { u"Play", u"Mode", &Settings::play_mode },
    { u"Play", u"TurnOff", &Settings::play_turn_off, turn_off },
    { u"Play", u"AssociateMP3Cmd", &Settings::associate_mp3_cmd },
    { u"Play", u"AssociateWAVCmd", &Settings::associate_wav_cmd },
    { u"Play", u"AssociateM3UCmd", &Settings::associate_m3u_cmd },
    { u"Play", u"AssociateOGGCmd", &Settings::associate_ogg_cmd },
    { u"Play", u"AssociateWMACmd", &Settings::associate_wma_cmd },
    { u"Play", u"AssociateMP3Icon", &Settings::associate_mp3_icon },
    { u"Play", u"AssociateWAVIcon", &Settings::associate_wav_icon },
    { u"Play", u"AssociateM3UIcon", &Settings::associate_m3u_icon },
    { u"Play", u"AssociateOGGIcon", &Settings::associate_ogg_icon },
    { u"Play", u"AssociateWMAIcon", &Settings::associate_wma_icon },
    { u"Play", u"Booster", &Settings::booster, level },
    { u"Play", u"Noise", &Settings::noise, level },
    { u"Play", u"Limiter", &Settings::limiter, level },
    { u"Play", u"Speed", &Settings::speed, speed },
    { u"Play", u"PitchLock", &Settings::pitch_lock },
    { u"Language", u"Language", &Settings::language },
    { u"Buttons", u"Button", &Settings::buttons },
    { u"Buttons", u"UnmapWhenInactive", &Settings::unmap_when_inactive },
    { u"Buttons", u"JoyLeftAction", &Settings::joy_left_action },
    { u"Buttons", u"JoyRightAction", &Settings::joy_right_action },
    { u"FileExplorer", u"ShowFolders", &Settings::show_folders },
    { u"FileExplorer", u"Folder", &Settings::explorer_folder },
    { u"FileExplorer", u"Sort", &Settings::sort },
    { u"Skin", u"Skin", &Settings::skin },
    { u"Equalizer1", {}, Band { 0 } },
    { u"Equalizer2", {}, Band { 1 } },
    { u"Equalizer3", {}, Band { 2 } },
    { u"Schedule", {}, &Settings::schedule },
};

std::u16string button_attribute(std::u16string_view name, std::size_t index)
{
    // With the name Button and index 0 this gives Button0, then Button1 and so on.
    return std::u16string(name) + liba::number_text(static_cast<std::int64_t>(index));
}

// Writes one field; every kind of member needs its overload here and in Reader.
struct Writer {
    const Settings& settings;
    const XmlNode& element;
    std::u16string_view name;

    void operator()(int Settings::*m) const { XmlNode::set_attribute_int(element, name, settings.*m); }
    void operator()(bool Settings::*m) const { XmlNode::set_attribute_bool(element, name, settings.*m); }
    void operator()(double Settings::*m) const { XmlNode::set_attribute_double(element, name, settings.*m); }

    // A folder whose name holds a byte that is not UTF-8 goes in as its file address: the
    // file is text, and the folder is found again.
    void operator()(std::u16string Settings::*m) const
    {
        const std::u16string& value = settings.*m;
        // Only a value that is not valid UTF-16 and starts with the path separator is turned into
        // a file address; any other value goes in as it is.
        const bool as_address = !platform::is_valid_utf16(value) && value.starts_with(liba::path_separator);
        XmlNode::set_attribute_string(element, name, as_address ? liba::file_address(value) : value);
    }

    void operator()(PlayMode Settings::*m) const { set_attribute_play_mode(element, name, settings.*m); }
    void operator()(SortMode Settings::*m) const { set_attribute_sort_mode(element, name, settings.*m); }

    void operator()(ButtonList m) const
    {
        const auto& buttons = settings.*m;
        // One attribute per button, all on the one element.
        for (std::size_t i = 0; i < buttons.size(); ++i)
            XmlNode::set_attribute_string(element, button_attribute(name, i), buttons[i]);
    }

    // The band writes its own attributes onto its element, as its entry has no attribute name.
    void operator()(Band band) const { settings.equalizer[band.index].save(element); }
    void operator()(Schedule Settings::*m) const { (settings.*m).save(element); }
};

// Reads one field; what is missing or unreadable keeps its value, and so does a text that is
// no finite number (model/StoredNumber.h); a number comes back into the field's range.
struct Reader {
    Settings& settings;
    const XmlNode& element;
    std::u16string_view name;
    Range range;

    void operator()(int Settings::*m) const
    {
        // The number is brought into the field's range before it is stored, so a hand-edited file
        // cannot push it out.
        read_stored_integer(element, name, settings.*m, range.low, range.high);
    }

    void operator()(bool Settings::*m) const { XmlNode::get_attribute_bool(element, name, settings.*m); }

    void operator()(double Settings::*m) const
    {
        read_stored_number(element, name, settings.*m, range.low, range.high);
    }

    void operator()(std::u16string Settings::*m) const
    {
        // Only a value that was read is checked; a file address written by Writer turns back into
        // its path, and a value that parses as no address stays as it is.
        if (XmlNode::get_attribute_string(element, name, settings.*m)) {
            if (auto path = liba::file_address_path(settings.*m))
                settings.*m = std::move(*path);
        }
    }

    void operator()(PlayMode Settings::*m) const { get_attribute_play_mode(element, name, settings.*m); }
    void operator()(SortMode Settings::*m) const { get_attribute_sort_mode(element, name, settings.*m); }

    // Only the keys this device has: the list keeps its size.
    void operator()(ButtonList m) const
    {
        // Attributes past the list's size are ignored, and a missing one keeps its button's value.
        auto& buttons = settings.*m;
        for (std::size_t i = 0; i < buttons.size(); ++i)
            XmlNode::get_attribute_string(element, button_attribute(name, i), buttons[i]);
    }

    void operator()(Band band) const { settings.equalizer[band.index].load(element); }
    // The schedule sorts its tasks and cuts overlaps itself as it loads.
    void operator()(Schedule Settings::*m) const { (settings.*m).load(element); }
};

// Takes into the result each field that the edit changed.
struct Merger {
    Settings& result;
    const Settings& opened;
    const Settings& edited;

    template <typename Value>
    void operator()(Value Settings::*m) const
    {
        // A field the edit left as it was keeps the result's value, so a change made elsewhere
        // since the dialog opened survives.
        if (!(edited.*m == opened.*m))
            result.*m = edited.*m;
    }

    void operator()(Band band) const
    {
        if (!(edited.equalizer[band.index] == opened.equalizer[band.index]))
            result.equalizer[band.index] = edited.equalizer[band.index];
    }

    void operator()(Schedule Settings::*m) const
    {
        // Merged task by task, so periods that have started since the dialog opened are not
        // brought back by a whole copy of the edited schedule.
        if (!(edited.*m == opened.*m))
            result.*m = (result.*m).with_edit(opened.*m, edited.*m);
    }
};

// Whether a stored field is the same in both.
struct Comparer {
    const Settings& one;
    const Settings& other;

    template <typename Value>
    bool operator()(Value Settings::*m) const
    {
        return one.*m == other.*m;
    }

    // The band's own == decides, over all it stores.
    bool operator()(Band band) const { return one.equalizer[band.index] == other.equalizer[band.index]; }
};

}

Settings Settings::with_edit(const Settings& opened, const Settings& edited) const
{
    // Starts from the present settings, so only fields the edit changed differ from them.
    Settings result = *this;
    for (const Field& field : fields)
        std::visit(Merger { result, opened, edited }, field.member);
    return result;
}

bool Settings::stores_same(const Settings& other) const
{
    for (const Field& field : fields) {
        // Only the table's fields count; members outside it, such as input_enabled, are not
        // compared.
        if (!std::visit(Comparer { *this, other }, field.member))
            return false;
    }
    return true;
}

bool Settings::save(const std::u16string& path) const
{
    XmlNode document = XmlNode::create_document();
    XmlNode root = XmlNode::append_element(document, u"Settings");
    // Empty at first, so the first field's element name differs and opens the first element.
    XmlNode element;
    std::u16string_view element_name;
    for (const Field& field : fields) {
        if (field.element != element_name) {
            element = XmlNode::append_element(root, field.element);
            element_name = field.element;
        }
        // Writer gets the element last opened, which is the one named by this field.
        std::visit(Writer { *this, element, field.attribute }, field.member);
    }
    return XmlNode::save_file(document, path);
}

bool Settings::load(const std::u16string& path)
{
    // A file that is missing or has no Settings root still runs every reader on what find_child
    // returns.
    const XmlNode root = XmlNode::find_child(XmlNode::load_file(path), u"Settings");
    for (const Field& field : fields)
        std::visit(Reader { *this, XmlNode::find_child(root, field.element), field.attribute, field.range },
            field.member);
    // Not in the table, so a load sets it whatever the file held.
    input_enabled = true;
    // Tells only whether the root was found; fields were read either way.
    return root.is_valid();
}

void Settings::apply_associations(bool wav, bool mp3, bool m3u, bool ogg, bool wma)
{
    struct Type {
        bool enable;
        std::u16string_view extension;
        std::u16string_view type_name;
        std::u16string_view description;
        // References, so apply_association can store the command and icon it replaced into the
        // settings.
        std::u16string& saved_command;
        std::u16string& saved_icon;
    } types[] = {
        { wav, u"wav", u"wavfile", u"Voice Recording", associate_wav_cmd, associate_wav_icon },
        { mp3, u"mp3", u"mp3sound", u"MP3 sound", associate_mp3_cmd, associate_mp3_icon },
        { m3u, u"m3u", u"m3ulists", u"M3U lists", associate_m3u_cmd, associate_m3u_icon },
        { ogg, u"ogg", u"oggfiles", u"Ogg Vorbis sound", associate_ogg_cmd, associate_ogg_icon },
        { wma, u"wma", u"wmafiles", u"Windows Media Audio file", associate_wma_cmd, associate_wma_icon },
    };

    const auto& associations = platform::file_associations();
    // The program's own command and icon, asked once for all five types.
    const std::u16string command = associations.own_command(), icon = associations.own_icon();
    for (auto& type : types) {
        // Each type is applied or undone by its flag, with its saved command and icon updated in
        // place.
        apply_association(type.enable, type.extension, type.type_name, type.description, command, icon,
            type.saved_command, type.saved_icon);
    }
}
