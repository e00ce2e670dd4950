/*
 * Loads one skin and answers lookups in it. The constructor reads the skin's bytes from a plain
 * file or a zip member, has SkinFile check every offset once, picks a display scale for the screen
 * and then builds the pictures and fonts at that scale; any failure leaves m_valid false. Lookups
 * go through find_record, find_form or has_form, which cache the last form variant, control and
 * kind by name so that repeated reads of one control skip the tree searches. The find_* readers
 * then binary-search a record's sorted tables. Name comparisons, and the lookups of find_record
 * and find_form, are counted.
 */
#include "skinner/skin/PropertiesImpl.h"

#include "liba/Conversion.h"
#include "liba/Path.h"
#include "liba/ZipFile.h"
#include "os/File.h"
#include "os/Log.h"
#include "skinner/graphics/ReadBytes.h"
#include "skinner/skin/WorkArea.h"

#include <algorithm>
#include <memory>

namespace skinner {

using namespace skin_format;

namespace {

// Offsets are 32-bit: nothing beyond them can be a skin.
constexpr std::uint64_t largest_skin = 0xFFFFFFFF;

// Logs each node struct's sizeof beside the Size the format declares for it, so the log shows
// whether the in-memory layout matches the stored entry size.
void log_entry_sizes()
{
    struct Entry {
        const char* name;
        std::size_t size, declared;
    };

    const Entry entries[] = {
        { "IntegerNode", sizeof(IntegerNode), IntegerNode::Size },
        { "PointNode", sizeof(PointNode), PointNode::Size },
        { "ColorNode", sizeof(ColorNode), ColorNode::Size },
        { "StringNode", sizeof(StringNode), StringNode::Size },
        { "PictureNode", sizeof(PictureNode), PictureNode::Size },
    };
    auto& log = os::log();
    for (const Entry& e : entries) {
        const std::u16string name = liba::to_wide(e.name);
        log << u"sizeof(" + name + u")=" + liba::number_text(static_cast<std::int64_t>(e.size)) + u"\n";
        log << name + u"::Size=" + liba::number_text(static_cast<std::int64_t>(e.declared)) + u"\n";
    }
}

// The first member of the archive whose extension is "skin", or the plain
// file when the path is no archive or holds none: its first count bytes, or
// all of them for no count. False when fewer came.
bool read_skin_bytes(const std::u16string& path, std::optional<std::uint64_t> count,
    std::vector<std::uint8_t>& bytes, bool& from_archive)
{
    // With no count the whole stream is read, so a stream larger than any 32-bit offset can
    // address is refused before anything is read; with a count, at most that many bytes are asked
    // for.
    auto read = [&](liba::ResourceReader& stream) {
        const std::uint64_t size = stream.size();
        if (!count && size > largest_skin)
            return false;
        return read_bytes(stream, count ? std::min(*count, size) : size, bytes);
    };
    liba::ZipFile zip(std::make_unique<os::File>(path, os::File::Mode::read));
    for (std::u16string name = zip.next_entry(); !name.empty(); name = zip.next_entry()) {
        if (liba::names_equal(liba::get_extension(name), u"skin")) {
            // from_archive is set before the read, so read_file can report a failed read as an
            // archive failure.
            from_archive = true;
            return read(zip);
        }
    }
    from_archive = false;
    os::File file(path, os::File::Mode::read);
    return read(file);
}

// Never returns, so callers such as find_record and find_form reach the code after it only when
// the lookup succeeded.
[[noreturn]] void report(std::u16string_view location, const std::u16string& message)
{
    os::fatal_error(location, message);
}

}

PropertiesImpl::PropertiesImpl() = default;

PropertiesImpl::PropertiesImpl(const std::u16string& path, Size screen)
    : m_work_area(work_area_slot().get().size(screen))
    , m_screen(screen)
    , m_path(path)
{
    log_entry_sizes();
    // A skin that cannot be read returns here with m_valid still false and no scale, pictures or
    // fonts.
    if (!read_file())
        return;
    m_valid = m_file.is_valid();
    if (!m_valid)
        return;
    // The scale is chosen before pictures and fonts are made, because both are built with m_scale
    // and find_picture multiplies stored points by the same value.
    choose_scale();
    // One picture that fails to load makes the whole skin invalid.
    m_valid = load_pictures_and_fonts();
}

bool PropertiesImpl::read_file()
{
    std::vector<std::uint8_t> bytes;
    bool from_archive = false;
    // No count is given, so the whole file is read and a skin over the 32-bit limit fails here.
    if (!read_skin_bytes(m_path, std::nullopt, bytes, from_archive)) {
        os::log() << u"Error: skin [" + m_path
                + (from_archive ? u"] failed to load from archive\n" : u"] failed to load\n");
        return false;
    }
    m_file = SkinFile(bytes.data(), bytes.size());
    return true;
}

// The scale of an exact fit; otherwise the one that leaves the least unused
// width, then height, on the screen.
void PropertiesImpl::choose_scale()
{
    const Size first = m_file.size_record(0);
    // Without a screen size or with an empty first size record there is nothing to compare, so the
    // scale keeps its value (1 for a new skin).
    if (m_screen == Size {} || first.width == 0 || first.height == 0)
        return;
    // A match that check_version accepts for this screen, given an empty version, supplies its
    // scale directly.
    const VersionMatch match = skinner::check_version(m_file, u"", m_screen);
    if (match.ok) {
        m_scale = match.scale;
        return;
    }
    // The starting bound equals the largest cost a fitting record can have, (width + 1) * height,
    // and only a strictly smaller cost replaces it; scales are tried from 1 upward, so on equal
    // cost the smaller scale stays.
    std::int64_t best = (std::int64_t { m_screen.width } + 1) * m_screen.height;
    for (std::uint32_t scale = 1; scale <= 4; ++scale)
        for (std::size_t i = 0; i < size_records; ++i) {
            const Size record = m_file.size_record(i);
            const std::int64_t dx
                = m_screen.width - std::int64_t { static_cast<std::uint32_t>(record.width) } * scale;
            const std::int64_t dy
                = m_screen.height - std::int64_t { static_cast<std::uint32_t>(record.height) } * scale;
            if (dx < 0 || dy < 0)
                continue;
            // Unused width is weighted by the screen height so that it outranks unused height.
            // Example: screen 480x640, record 240x320; scale 1 leaves dx 240 and dy 320, cost
            // 240*640+320 = 153920; scale 2 leaves 0 and 0, cost 0, and is chosen; scale 3 gives
            // dx -240 and is skipped.
            const std::int64_t cost = dx * m_screen.height + dy;
            if (cost < best) {
                best = cost;
                m_scale = scale;
            }
        }
}

bool PropertiesImpl::load_pictures_and_fonts()
{
    // The string table holds picture names first, then font descriptions. Their positions become
    // the indexes that picture and font entries store, so both vectors must be filled in table
    // order.
    const std::vector<std::u16string_view> texts = m_file.string_table();
    const std::size_t picture_count = m_file.picture_count();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::u16string text(texts[i]);
        if (i < picture_count) {
            m_pictures.emplace_back(m_path, text, false, m_scale);
            const Image* image = m_pictures.back().get_image();
            if (!image || !image->is_valid()) {
                os::log() << u"PropertiesImpl::PropertiesImpl picture failed to load {" + text + u"}\n";
                return false;
            }
        } else {
            m_fonts.emplace_back(m_scale);
            m_fonts.back().set_description(text);
        }
    }
    return true;
}

bool PropertiesImpl::check_file(const std::u16string& path, std::u16string_view version, Size screen)
{
    std::vector<std::uint8_t> bytes;
    bool from_archive = false;
    // Only header_size bytes are asked for, so a large skin is not read whole just to check its
    // version.
    read_skin_bytes(path, header_size, bytes, from_archive);
    return skinner::check_version(SkinFile(bytes.data(), bytes.size()), version, screen).ok;
}

SkinFile PropertiesImpl::read_skin_file(const std::u16string& path)
{
    std::vector<std::uint8_t> bytes;
    bool from_archive = false;
    if (!read_skin_bytes(path, std::nullopt, bytes, from_archive))
        return {};
    return SkinFile(bytes.data(), bytes.size());
}

VersionMatch PropertiesImpl::check_version(std::u16string_view version, Size screen) const
{
    if (!m_valid)
        return {};
    return skinner::check_version(m_file, version, screen);
}

void PropertiesImpl::reset_counters()
{
    m_compare_counter = 0;
    m_property_counter = 0;
    m_found_property_counter = 0;
}

void PropertiesImpl::require_valid() const
{
    // Lookups in a skin that failed to load end the program here instead of reading offsets from
    // unchecked bytes.
    if (!m_valid)
        report(u"report_no_skin", u"Skin file {" + m_path + u"} was invalid, but no check_version performed");
}

std::uint32_t PropertiesImpl::find_record(std::u16string_view form, std::u16string_view control)
{
    ++m_property_counter;
    require_valid();
    // An empty form means a kind lookup; an empty control there gives record 0 without any report.
    if (form.empty()) {
        if (control.empty())
            return 0;
        // The kind found last is reused for as long as the same name is asked for.
        if (m_kind != 0 && control == m_kind_name)
            return m_kind;
        m_kind = m_file.find_record(m_file.kinds_root(), control, m_compare_counter);
        m_kind_name = m_kind ? std::u16string(control) : std::u16string();
        if (m_kind == 0)
            report(u"report_no_form",
                u"Skin file {" + m_path + u"} has no kind {" + std::u16string(control) + u"}");
        return m_kind;
    }
    // A new form name, or no cached variant, reruns choose_variant, which also clears the cached
    // control, so the control search below runs again.
    if (m_form == 0 || form != m_form_name)
        m_form = choose_variant(form);
    // The control is searched in the controls tree of the chosen variant, and its name is cached
    // only when found.
    if (m_form != 0 && (m_control == 0 || control != m_control_name)) {
        m_control = m_file.find_record(m_file.controls_root(m_form), control, m_compare_counter);
        m_control_name = m_control ? std::u16string(control) : std::u16string();
    }
    // Both a form with no fitting variant and a missing control end the program with the same
    // report.
    if (m_form == 0 || m_control == 0)
        report(u"report_no_control",
            u"Skin file {" + m_path + u"} form {" + std::u16string(form) + u"} has no control {"
                + std::u16string(control) + u"}");
    return m_control;
}

std::uint32_t PropertiesImpl::find_form(std::u16string_view form)
{
    ++m_property_counter;
    require_valid();
    if (m_form == 0 || form != m_form_name)
        m_form = choose_variant(form);
    // The report carries the work area and the choice log, one line per form record: '+' for a
    // name that matched and '-' for one that did not.
    if (m_form == 0)
        report(u"report_no_form",
            u"Skin file {" + m_path + u"} has no form {" + std::u16string(form) + u"} for workarea_size="
                + liba::number_text(m_work_area.width) + u" " + liba::number_text(m_work_area.height)
                + u". list of all forms:\n" + m_form_log);
    return m_form;
}

bool PropertiesImpl::has_form(std::u16string_view form)
{
    if (!m_valid)
        return false;
    // has_form shares the variant cache with find_form and find_record, so asking it also selects
    // the variant those use next.
    if (m_form == 0 || form != m_form_name)
        m_form = choose_variant(form);
    return m_form != 0;
}

// The widest variant that fits the area, then the tallest; among equal
// sizes the one visited last (pre-order).
std::uint32_t PropertiesImpl::choose_variant(std::u16string_view form)
{
    // Choosing starts by dropping every cached form and control, so a form with no fitting variant
    // leaves nothing cached and the next lookup chooses again.
    m_form = 0;
    m_form_name.clear();
    m_control = 0;
    m_control_name.clear();
    m_form_log.clear();
    if (form.empty())
        return 0;
    std::uint32_t chosen = 0;
    Size best;
    for (const std::uint32_t record : m_file.tree_records(m_file.forms_root())) {
        const std::u16string name(m_file.name(record));
        // Variants are the form records whose names begin with the asked name: asking "A" takes
        // records "A" and "AB".
        if (!name.starts_with(form)) {
            m_form_log += u"-" + name + u"\n";
            continue;
        }
        // The stored Size point is multiplied by the scale in 64 bits before narrowing, so it is
        // compared with the screen in screen pixels.
        const Point stored = find_point(record, u"Size").value_or(Point {});
        const Size size { static_cast<std::int32_t>(stored.x * static_cast<std::int64_t>(m_scale)),
            static_cast<std::int32_t>(stored.y * static_cast<std::int64_t>(m_scale)) };
        const std::u16string devices(find_string(record, u"Devices").value_or(u""));
        const bool full_screen = find_int(record, u"Fullscreen").value_or(0) != 0;
        m_form_log += u"+" + name + u" Size=" + liba::number_text(size.width) + u" "
            + liba::number_text(size.height) + u" Devices=" + devices;
        if (!devices_suit(devices)) {
            m_form_log += u"\n";
            continue;
        }
        m_form_log += u" good_for_device\n";
        // A full-screen variant is measured against the whole screen, any other against the work
        // area.
        const Size area = full_screen ? m_screen : m_work_area;
        if (size.width > area.width || size.height > area.height)
            continue;
        // Example, with an area of 240x300: of the variants 240x320 (too tall, skipped), 240x280
        // and 200x300, the wider 240x280 is chosen in either visiting order.
        if (size.width < best.width || (size.width == best.width && size.height < best.height))
            continue;
        best = size;
        chosen = record;
    }
    if (chosen)
        m_form_name = form;
    return chosen;
}

std::optional<std::int32_t> PropertiesImpl::find_int(std::uint32_t record, std::u16string_view name)
{
    if (const std::uint32_t entry = m_file.find_entry(record, Table::integers, name, m_compare_counter))
        return read_node<IntegerNode>(m_file.bytes() + entry).value;
    return std::nullopt;
}

std::optional<Point> PropertiesImpl::find_point(std::uint32_t record, std::u16string_view name)
{
    if (const std::uint32_t entry = m_file.find_entry(record, Table::points, name, m_compare_counter)) {
        const auto node = read_node<PointNode>(m_file.bytes() + entry);
        return Point { node.x, node.y };
    }
    return std::nullopt;
}

std::optional<std::u16string_view> PropertiesImpl::find_string(std::uint32_t record, std::u16string_view name)
{
    if (const std::uint32_t entry = m_file.find_entry(record, Table::strings, name, m_compare_counter))
        return m_file.text(read_node<StringNode>(m_file.bytes() + entry).value);
    return std::nullopt;
}

std::optional<Picture> PropertiesImpl::find_picture(std::uint32_t record, std::u16string_view name)
{
    const std::uint32_t entry = m_file.find_entry(record, Table::pictures, name, m_compare_counter);
    if (!entry)
        return std::nullopt;
    const auto node = read_node<PictureNode>(m_file.bytes() + entry);
    // The picture is copied from the shared list and the copy gets this entry's corners, so
    // entries that use one image keep their own frames.
    Picture picture = m_pictures[node.picture];
    const auto scale = static_cast<std::int32_t>(m_scale);
    // points holds four x,y pairs: source top-left, inner top-left, inner bottom-right and source
    // bottom-right. Each coordinate is scaled, so (3, 5) at scale 2 becomes (6, 10).
    auto point = [&](int i) { return Point { node.points[2 * i] * scale, node.points[2 * i + 1] * scale }; };
    picture.set_source_top_left(point(0));
    picture.set_inner_top_left(point(1));
    picture.set_inner_bottom_right(point(2));
    picture.set_source_bottom_right(point(3));
    picture.set_stretch(node.stretch != 0);
    return picture;
}

std::optional<Color> PropertiesImpl::find_color(std::uint32_t record, std::u16string_view name)
{
    if (const std::uint32_t entry = m_file.find_entry(record, Table::colors, name, m_compare_counter)) {
        const auto node = read_node<ColorNode>(m_file.bytes() + entry);
        // The four stored bytes go to Color in file order.
        return Color { node.bytes[0], node.bytes[1], node.bytes[2], node.bytes[3] };
    }
    return std::nullopt;
}

std::optional<Font> PropertiesImpl::find_font(std::uint32_t record, std::u16string_view name)
{
    // The entry stores an index into the fonts built at load, which the Checker has held below the
    // font count.
    if (const std::uint32_t entry = m_file.find_entry(record, Table::fonts, name, m_compare_counter))
        return m_fonts[read_node<FontNode>(m_file.bytes() + entry).font];
    return std::nullopt;
}

}
