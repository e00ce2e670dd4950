/*
 * Reads skin source XML with pugixml into a SkinSource, refusing anything the binary format or its
 * name lookups could not hold. Parser::parse makes two passes over the top elements. The first
 * collects sizes, pictures and fonts, filling the name-to-index maps m_pictures and m_fonts. The
 * second reads forms and kinds, whose properties resolve names through those maps, so a picture or
 * font may be listed below its first use. Any error throws Failure with a line number, which ends
 * the parse; parse_skin turns it into "line N: message".
 */
#include "tools/skinc/SkinSource.h"

#include "platform/core/Utf8.h"
#include "skinner/graphics/RawPngDecoder.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>

namespace skinc {

namespace {

using skinner::skin_format::Table;

// m_pictures keeps each index as std::uint8_t, so only indexes 0..255 fit.
constexpr std::size_t most_pictures = 256; // a picture entry holds one byte of index

// The first error ends the parse.
struct Failure {
    // One-based line of the failing node, from line_of.
    int line;
    std::string message;
};

std::string utf8(std::u16string_view text)
{
    return platform::to_utf8(text);
}

// Holds the picture and font maps that the second pass reads, so one Parser serves one parse.
// m_xml is only a view, so the caller's buffer must outlive it; parse_skin uses the Parser within
// the call.
class Parser {
public:
    Parser(std::string_view xml, const std::string& picture_folder)
        : m_xml(xml)
        , m_picture_folder(picture_folder)
    {
    }

    SkinSource parse()
    {
        pugi::xml_document document;
        const pugi::xml_parse_result loaded = document.load_buffer(m_xml.data(), m_xml.size());
        // pugixml reports the byte offset of the error, which line_of turns into a line.
        if (!loaded)
            throw Failure { line_of(loaded.offset),
                std::string("not well-formed XML: ") + loaded.description() };
        const pugi::xml_node root = document.document_element();
        if (std::string_view(root.name()) != "skin")
            throw Failure { line_of(root.offset_debug()), "the top element must be <skin>" };
        SkinSource skin;
        // The name is required, while devices may be absent, giving an empty text.
        skin.name = header_text(root, "name");
        skin.devices = header_text(root, "devices", false);
        // Text and comment nodes are skipped.
        for (const pugi::xml_node child : root.children()) {
            if (child.type() != pugi::node_element)
                continue;
            const std::string_view kind = child.name();
            if (kind == "size")
                add_size(skin, child);
            else if (kind == "picture")
                add_picture(skin, child);
            else if (kind == "font")
                add_font(skin, child);
            else if (kind != "form" && kind != "kind")
                fail(child, "unknown element <" + std::string(kind) + ">");
        }
        // Properties refer to pictures and fonts by name, wherever those are listed.
        for (const pugi::xml_node child : root.children()) {
            // Forms are pushed in document order, and read_form sees only those already pushed, so
            // "like" can only refer upward.
            if (std::string_view(child.name()) == "form")
                skin.forms.push_back(read_form(child, skin.forms));
            else if (std::string_view(child.name()) == "kind")
                skin.kinds.push_back(read_record(child, "kind"));
        }
        // The name checks come after every record is read, so an error inside a record is reported
        // before a duplicate name.
        check_forms(skin.forms);
        check_unique(skin.kinds, "kind");
        return skin;
    }

private:
    int line_of(std::ptrdiff_t offset) const
    {
        const std::size_t end = std::min<std::size_t>(
            static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)), m_xml.size());
        return 1
            + static_cast<int>(
                std::count(m_xml.begin(), m_xml.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
    }

    // Being noreturn lets callers go on without a return value after it.
    [[noreturn]] void fail(const pugi::xml_node& node, const std::string& message) const
    {
        throw Failure { line_of(node.offset_debug()), message };
    }

    // A required attribute (or an optional one that may be absent, giving empty).
    std::u16string text(const pugi::xml_node& node, const char* name, bool required = true) const
    {
        const pugi::xml_attribute attribute = node.attribute(name);
        if (!attribute) {
            if (required)
                fail(node, std::string("<") + node.name() + "> needs the attribute " + name);
            return {};
        }
        return platform::from_utf8(attribute.value());
    }

    // Refuses a present but empty value as well as a missing one.
    std::u16string name(const pugi::xml_node& node, const char* attribute = "name") const
    {
        std::u16string value = text(node, attribute);
        if (value.empty())
            fail(node, std::string("<") + node.name() + "> has an empty " + attribute);
        return value;
    }

    // The header's texts hold 31 units and their end.
    std::u16string header_text(const pugi::xml_node& node, const char* attribute, bool required = true) const
    {
        std::u16string value = text(node, attribute, required);
        if (value.size() >= skinner::skin_format::text_units)
            fail(node, std::string("the skin's ") + attribute + " is longer than 31 characters");
        return value;
    }

    // The fallback serves only when the attribute is absent; a present one must parse.
    template<class T>
    T number(
        const pugi::xml_node& node, const char* attribute, std::optional<T> fallback = std::nullopt) const
    {
        const pugi::xml_attribute a = node.attribute(attribute);
        if (!a) {
            if (fallback)
                return *fallback;
            fail(node, std::string("<") + node.name() + "> needs the attribute " + attribute);
        }
        return parse_number<T>(node, a.value(), attribute);
    }

    // Skips leading blanks and one '+', parses into long long and then checks T's range.
    // "4294967296" for std::uint32_t parses but is out of range. "12abc" stops at 'a' and is no
    // whole number, as is anything beyond long long, because from_chars reports an error for it.
    template<class T>
    T parse_number(const pugi::xml_node& node, std::string_view text, const std::string& what) const
    {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        long long value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || text.empty())
            fail(node, what + " \"" + std::string(text) + "\" is no whole number");
        if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
            fail(node,
                what + " " + std::to_string(value) + " is beyond "
                    + std::to_string(std::numeric_limits<T>::min()) + ".."
                    + std::to_string(std::numeric_limits<T>::max()));
        return static_cast<T>(value);
    }

    // Four numbers separated by blanks.
    std::array<std::uint16_t, 4> rectangle(const pugi::xml_node& node, const char* attribute) const
    {
        std::istringstream words(node.attribute(attribute).value());
        std::array<std::uint16_t, 4> values {};
        std::string word;
        std::size_t count = 0;
        while (words >> word) {
            if (count == 4)
                fail(node, std::string(attribute) + " takes four numbers: left top right bottom");
            values[count++] = parse_number<std::uint16_t>(node, word, attribute);
        }
        if (count != 4)
            fail(node, std::string(attribute) + " takes four numbers: left top right bottom");
        return values;
    }

    // An absent attribute reads as empty and so gives false; "0" and "1" are accepted as well.
    bool boolean(const pugi::xml_node& node, const char* attribute) const
    {
        const std::string_view value = node.attribute(attribute).value();
        if (value.empty() || value == "false" || value == "0")
            return false;
        if (value == "true" || value == "1")
            return true;
        fail(node, std::string(attribute) + " is \"true\" or \"false\"");
    }

    void add_size(SkinSource& skin, const pugi::xml_node& node) const
    {
        // The limit is checked before the attributes are read, so a 33rd size fails whatever it
        // holds.
        if (skin.sizes.size() == skinner::skin_format::size_records)
            fail(node, "a skin holds at most 32 sizes");
        const SkinSize size { number<std::uint32_t>(node, "width"), number<std::uint32_t>(node, "height") };
        if (size.width == 0 || size.height == 0)
            fail(node, "a size is not 0 wide or high");
        skin.sizes.push_back(size);
    }

    // A duplicate is reported before the limit, so a repeated 257th picture is named as listed
    // twice. The index is the picture's position in skin.pictures.
    void add_picture(SkinSource& skin, const pugi::xml_node& node)
    {
        const std::u16string file = name(node);
        if (m_pictures.contains(file))
            fail(node, "picture \"" + utf8(file) + "\" is listed twice");
        if (skin.pictures.size() == most_pictures)
            fail(node, "a skin holds at most 256 pictures");
        check_picture_file(node, file);
        m_pictures[file] = static_cast<std::uint8_t>(skin.pictures.size());
        skin.pictures.push_back(file);
    }

    void check_picture_file(const pugi::xml_node& node, const std::u16string& file) const
    {
        // With no folder given, as in compile_error's default, files are not checked.
        if (m_picture_folder.empty())
            return;
        const std::filesystem::path base = std::filesystem::path(m_picture_folder) / utf8(file);
        // Extensions are tried in order and the first regular file found decides: for "good" the
        // file checked is folder/good.png. Any other extension only has to exist.
        for (const char* extension : { ".png", ".bmp", ".gif", ".jpg" }) {
            std::filesystem::path path = base;
            path += extension;
            if (!std::filesystem::is_regular_file(path))
                continue;
            if (std::string_view(extension) != ".png")
                return;
            std::ifstream in(path, std::ios::binary);
            const std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(in), {} };
            skinner::RawPngDecoder decoder;
            decoder.decode(bytes.data(), bytes.size());
            // A zero width or an incomplete decode counts as a broken picture.
            if (decoder.width() == 0 || !decoder.is_complete())
                fail(node, "picture " + path.string() + " does not decode");
            return;
        }
        fail(node, "picture \"" + utf8(file) + "\" has no file in " + m_picture_folder);
    }

    void add_font(SkinSource& skin, const pugi::xml_node& node)
    {
        const std::u16string id = name(node);
        if (m_fonts.contains(id))
            fail(node, "font \"" + utf8(id) + "\" is listed twice");
        // A font's index is its position in skin.fonts, in the order listed.
        m_fonts[id] = static_cast<std::uint32_t>(skin.fonts.size());
        skin.fonts.push_back(text(node, "description"));
    }

    // A form "like" an earlier record starts as its copy: its own properties,
    // and those of the controls it lists, replace those of the same name and
    // table or are added; its new controls and templates are added.
    Form read_form(const pugi::xml_node& node, const std::vector<Form>& earlier) const
    {
        Form form;
        const std::u16string like = text(node, "like", false);
        if (!like.empty()) {
            const auto base = std::find_if(
                earlier.begin(), earlier.end(), [&](const Form& f) { return f.name == like; });
            if (base == earlier.end())
                fail(node, "no form record \"" + utf8(like) + "\" above to be like");
            form = *base;
        }
        Record own = read_record(node, "form");
        form.name = std::move(own.name);
        form.line = own.line;
        for (Property& p : own.properties)
            put(form.properties, std::move(p));
        form.form_name = form.name;
        form.name += text(node, "variant", false);
        // Names this form lists itself. The first listing of an inherited control merges into the
        // copy; a second listing is appended, so check_unique refuses it.
        std::set<std::u16string> own_controls;
        for (const pugi::xml_node child : node.children()) {
            const std::string_view kind = child.name();
            if (kind == "control") {
                Record control = read_record(child, "control");
                const auto same = std::find_if(form.controls.begin(), form.controls.end(),
                    [&](const Record& r) { return r.name == control.name; });
                // A control listed twice in the form itself stays an error.
                if (own_controls.insert(control.name).second && same != form.controls.end()) {
                    for (Property& p : control.properties)
                        put(same->properties, std::move(p));
                } else {
                    form.controls.push_back(std::move(control));
                }
            } else if (kind == "template") {
                // The type is required and must be one of template_types.
                std::u16string type = name(child, "type");
                if (std::find(std::begin(skinner::skin_format::template_types),
                        std::end(skinner::skin_format::template_types), type)
                    == std::end(skinner::skin_format::template_types))
                    fail(child,
                        "template type \"" + utf8(type)
                            + "\" is none of Auto.Button, Auto.Frame, Auto.Picture, Auto.Panel");
                std::pair<std::u16string, std::u16string> entry { name(child, "control"), std::move(type) };
                // A template identical to an inherited one is not added again; without "like"
                // every listing is kept.
                if (like.empty() || std::find(form.templates.begin(), form.templates.end(), entry) == form.templates.end())
                    form.templates.push_back(std::move(entry));
            }
        }
        // Checked after merging, so inherited and own controls count together.
        check_unique(form.controls, "control of form \"" + utf8(form.name) + "\"");
        // A template may name an inherited control as well as one listed here.
        for (const auto& entry : form.templates) {
            const std::u16string& control = entry.first;
            if (std::none_of(form.controls.begin(), form.controls.end(),
                    [&](const Record& r) { return r.name == control; }))
                fail(node,
                    "form \"" + utf8(form.name) + "\" has a template for \"" + utf8(control)
                        + "\" but no such control");
        }
        return form;
    }

    // Replaces the property of the same table and name, or adds it.
    static void put(std::vector<Property>& properties, Property property)
    {
        const auto same = std::find_if(properties.begin(), properties.end(),
            [&](const Property& p) { return p.table == property.table && p.name == property.name; });
        if (same != properties.end())
            *same = std::move(property);
        else
            properties.push_back(std::move(property));
    }

    // Controls and templates are left to read_form, and any other child element becomes a
    // property. A name may appear once per table, so an int and a point may both be named "A". A
    // duplicate is reported at the second one's line.
    Record read_record(const pugi::xml_node& node, const char* what) const
    {
        Record record { name(node), line_of(node.offset_debug()), {} };
        for (const pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            const std::string_view kind = child.name();
            if (kind == "control" || kind == "template") {
                if (std::string_view(what) != "form")
                    fail(child, "only a form holds <" + std::string(kind) + ">");
                continue;
            }
            record.properties.push_back(read_property(child));
        }
        std::set<std::pair<Table, std::u16string>> seen;
        for (const Property& p : record.properties)
            if (!seen.insert({ p.table, p.name }).second)
                throw Failure { p.line,
                    std::string(what) + " \"" + utf8(record.name) + "\" has two <" + table_element(p.table)
                        + "> named \"" + utf8(p.name) + "\"" };
        return record;
    }

    // Indexed by Table's value, so this list must follow the order of Table's enumerators.
    static const char* table_element(Table table)
    {
        constexpr const char* names[] = { "int", "point", "string", "picture", "color", "font" };
        return names[static_cast<std::size_t>(table)];
    }

    Property read_property(const pugi::xml_node& node) const
    {
        const std::string_view kind = node.name();
        Property p;
        // The line is kept so duplicate errors can point at this property.
        p.line = line_of(node.offset_debug());
        p.name = name(node);
        if (kind == "int") {
            p.table = Table::integers;
            p.integer = number<std::int32_t>(node, "value");
        } else if (kind == "point") {
            p.table = Table::points;
            p.x = number<std::int16_t>(node, "x");
            p.y = number<std::int16_t>(node, "y");
        } else if (kind == "string") {
            p.table = Table::strings;
            p.text = text(node, "value");
        } else if (kind == "picture") {
            p.table = Table::pictures;
            read_picture(node, p);
        } else if (kind == "color") {
            p.table = Table::colors;
            read_color(node, p);
        } else if (kind == "font") {
            p.table = Table::fonts;
            const std::u16string id = name(node, "font");
            // Fonts were collected in the first pass, so one listed below this record still
            // resolves.
            const auto found = m_fonts.find(id);
            if (found == m_fonts.end())
                fail(node, "font \"" + utf8(id) + "\" is not listed in the skin");
            p.font = found->second;
        } else {
            fail(node, "unknown property <" + std::string(kind) + ">");
        }
        return p;
    }

    void read_picture(const pugi::xml_node& node, Property& p) const
    {
        const std::u16string image = name(node, "image");
        const auto found = m_pictures.find(image);
        if (found == m_pictures.end())
            fail(node, "picture \"" + utf8(image) + "\" is not listed in the skin");
        p.picture = found->second;
        p.stretch = boolean(node, "stretch");
        const auto source = rectangle(node, "source");
        // Without inner, the inner rectangle is the source itself.
        const auto inner = node.attribute("inner") ? rectangle(node, "inner") : source;
        // Along each axis the points must not decrease: outer left, inner left, inner right, outer
        // right, and likewise top to bottom. Source "2 2 10 10" with inner "1 3 9 9" fails at 2 >
        // 1, and inner "6 2 4 8" fails at 6 > 4. Equal values pass.
        const std::uint16_t points[8]
            = { source[0], source[1], inner[0], inner[1], inner[2], inner[3], source[2], source[3] };
        for (int axis = 0; axis < 2; ++axis)
            for (int i = 0; i < 3; ++i)
                if (points[2 * i + axis] > points[2 * (i + 1) + axis])
                    fail(node,
                        "the inner rectangle must lie inside the source rectangle, both from top-left to "
                        "bottom-right");
        std::copy(std::begin(points), std::end(points), p.points);
    }

    // "#RRGGBB" or "#RRGGBBXX": the fourth byte is 0 unless given.
    void read_color(const pugi::xml_node& node, Property& p) const
    {
        const std::string_view value = node.attribute("value").value();
        if (!(value.size() == 7 || value.size() == 9) || value.front() != '#')
            fail(node, "a colour is \"#RRGGBB\" or \"#RRGGBBXX\"");
        // Reads (size - 1) / 2 bytes, so 3 for "#RRGGBB" and 4 with XX. Base-16 from_chars accepts
        // either case, and "#GG0000" fails at its first pair.
        for (std::size_t i = 0; i < (value.size() - 1) / 2; ++i) {
            unsigned byte = 0;
            const char* begin = value.data() + 1 + 2 * i;
            const auto [end, error] = std::from_chars(begin, begin + 2, byte, 16);
            if (error != std::errc() || end != begin + 2)
                fail(node, "a colour is \"#RRGGBB\" or \"#RRGGBBXX\"");
            p.color[i] = static_cast<std::uint8_t>(byte);
        }
    }

    // Serves both Record and Form through their name and line, and reports the line of the second
    // record of a name.
    template<class R>
    void check_unique(const std::vector<R>& records, const std::string& what) const
    {
        std::map<std::u16string, int> seen;
        for (const R& r : records)
            if (!seen.emplace(r.name, r.line).second)
                throw Failure { r.line, "a second " + what + " named \"" + utf8(r.name) + "\"" };
    }

    // A form is asked for by its name, and every record whose name begins
    // with it is a variant: no other form's record may begin with it.
    void check_forms(const std::vector<Form>& forms) const
    {
        // Compares every ordered pair, so a form whose name begins another's is caught whichever
        // is listed first. "Mai" with variant "n2" makes "Main2", which begins with form "Main"
        // and is refused. Records of one form name are skipped, since they are its variants.
        check_unique(forms, "form record");
        for (const Form& a : forms)
            for (const Form& b : forms)
                if (a.form_name != b.form_name && b.name.starts_with(a.form_name))
                    throw Failure { b.line,
                        "form record \"" + utf8(b.name) + "\" would be taken for a variant of form \""
                            + utf8(a.form_name) + "\"" };
    }

    std::string_view m_xml;
    // Empty means no picture file is checked.
    std::string m_picture_folder;
    // Picture name to index in skin.pictures.
    std::map<std::u16string, std::uint8_t> m_pictures;
    // Font name to index in skin.fonts.
    std::map<std::u16string, std::uint32_t> m_fonts;
};

}

// The skin is assigned only when the parse succeeds, so a failed parse returns a default
// SkinSource with the message.
ParseResult parse_skin(std::string_view xml, const std::string& picture_folder)
{
    ParseResult result;
    try {
        result.skin = Parser(xml, picture_folder).parse();
    } catch (const Failure& failure) {
        result.error = "line " + std::to_string(failure.line) + ": " + failure.message;
    }
    return result;
}

}
