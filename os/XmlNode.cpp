/*
 * Wraps a pugixml tree in shared, invalidatable handles. Each XmlNode shares ownership of an
 * XmlDocument and registers itself in the document's holders set, so set_text can null the handles
 * of the nodes it removes. Loading reads the file in blocks under a size limit and turns its
 * encoding into input the parser accepts. It then parses in place while a thread-local allocation
 * hook lets give_way stop the parse, and it requires exactly one top-level element. Saving
 * serializes into memory, refuses text over the same limit and replaces the file atomically. The
 * typed attribute helpers all go through text.
 */
#include "os/XmlNode.h"

#include "liba/BoolTexts.h"
#include "liba/CaseMapping.h"
#include "liba/Conversion.h"
#include "liba/DateTime.h"
#include "os/File.h"
#include "os/Log.h"
#include "os/PathMacros.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <pugixml.hpp>
#include <unordered_set>
#include <vector>

namespace os {

// The tree and every holder that points into it, so that removing nodes can
// invalidate the holders instead of leaving them dangling.
class XmlDocument {
public:
    // The bytes a loaded tree was parsed in place from: its strings point into
    // them, so they go after the tree (a large file is not copied once more).
    std::string source;
    pugi::xml_document tree;
    // Each XmlNode with a non-null node is entered here by attach and removed by detach. The
    // pointers are raw, so a holder must detach before it is destroyed or emptied.
    std::unordered_set<XmlNode*> holders;

    // The document node itself; the new holder shares ownership and keeps the document alive.
    static XmlNode root(const std::shared_ptr<XmlDocument>& document)
    {
        return XmlNode(document, document->tree.internal_object());
    }
};

namespace {

// Comments, instructions, the declaration and the doctype are kept as nodes, so they appear as
// children and count in child indices.
constexpr unsigned parse_flags = pugi::parse_default | pugi::parse_comments | pugi::parse_pi
    | pugi::parse_declaration | pugi::parse_doctype;

// Other programs read the files: an escaped byte of a name is written as U+FFFD.
std::string utf8(std::u16string_view text)
{
    return platform::to_valid_utf8(text);
}

// Covers letters, '_', ':' and the listed code point ranges. Digits, '-' and '.' are left out here
// and are allowed only after the first character, through is_name_char.
bool is_name_start(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'
        || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
        || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
        || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
        || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool is_name_char(char32_t c)
{
    return is_name_start(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7
        || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Element and attribute names must be XML names, or the saved file could not
// be read back.
bool is_xml_name(std::u16string_view name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char32_t c = name[i];
        // A high surrogate followed by a low one is combined into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate of either kind makes the name
        // invalid.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00
            && name[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return false;
        }
        if (!(i == 0 ? is_name_start(c) : is_name_char(c)))
            return false;
    }
    return true;
}

// Concatenates text and CDATA values depth first, in document order; comments and instructions add
// nothing.
void append_text_of(pugi::xml_node node, std::string& out)
{
    // Iterative: a deeply nested document must not exhaust the stack.
    pugi::xml_node current = node.first_child();
    while (current) {
        if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata)
            out += current.value();
        if (current.type() == pugi::node_element && current.first_child()) {
            current = current.first_child();
            continue;
        }
        // Climbs until a node with a next sibling is found; reaching node itself means its subtree
        // is finished.
        while (current && !current.next_sibling() && current != node)
            current = current.parent();
        if (!current || current == node)
            break;
        current = current.next_sibling();
    }
}

// Larger files are refused rather than read into memory, and never written:
// what is saved can be read back.
constexpr uint64_t default_size_limit = 64 << 20;
// Shared by all threads; it is read when a load starts and when a StringWriter is made.
std::atomic<uint64_t> size_limit { default_size_limit };
// What one read takes: milliseconds even from a slow card on a busy system,
// so a close waits no longer than that for the next question.
constexpr uint64_t read_block = 1 << 20;

// gave_way is kept apart from failed so that load_file can report it to its caller.
enum class ReadOutcome { whole, failed, gave_way };

// The file a block at a time, asking before each block. Room for the whole
// file is reserved at once, untouched, and each block is sized (zeroed) and
// read in turn, so no step takes more than a block's time.
ReadOutcome read_whole_file(const std::u16string& path, std::string& bytes, const platform::GiveWay& give_way)
{
    File file(path, File::Mode::read);
    const uint64_t size = file.size();
    // A file over the limit fails like a missing one. The bound is inclusive, so a file of exactly
    // the limit is still read.
    if (!file.is_ok() || size > size_limit)
        return ReadOutcome::failed;
    bytes.reserve(static_cast<size_t>(size));
    while (bytes.size() < size) {
        if (platform::gives_way(give_way))
            return ReadOutcome::gave_way;
        const size_t at = bytes.size();
        // Each pass reads at most one block: a 2.5 MiB file takes passes of 1, 1 and 0.5 MiB, each
        // preceded by a give_way question.
        const auto count = static_cast<size_t>(std::min(read_block, size - at));
        bytes.resize(at + count);
        const size_t got = file.read(bytes.data() + at, count);
        // A short read fails the whole load rather than letting a truncated text reach the parser.
        if (got != count)
            return ReadOutcome::failed;
    }
    return ReadOutcome::whole;
}

// The encoding named in a leading declaration, lower case; empty without one.
std::u16string declared_encoding(std::string_view bytes)
{
    // Only a declaration at byte 0 counts. The search for "encoding" stops at the first "?>", or
    // covers all bytes when there is none. For example, encoding='Latin1' gives "latin1".
    if (bytes.substr(0, 5) != "<?xml")
        return {};
    std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    auto at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return {};
    auto quote = declaration.find_first_of("\"'", at);
    if (quote == std::string_view::npos)
        return {};
    // The closing quote must match the opening one, so an apostrophe does not close a
    // double-quoted value.
    auto close = declaration.find(declaration[quote], quote + 1);
    if (close == std::string_view::npos)
        return {};
    return liba::to_lower(liba::to_wide(declaration.substr(quote + 1, close - quote - 1)));
}

bool is_8bit_encoding(std::u16string_view name)
{
    for (std::u16string_view known : { u"windows-1252", u"cp1252", u"iso-8859-1", u"iso8859-1", u"iso_8859-1",
             u"latin1", u"latin-1", u"us-ascii", u"ascii" }) {
        if (name == known)
            return true;
    }
    return false;
}

// What the parser reads: byte-order marks and UTF-16 it detects itself; 8-bit
// encodings are transcoded here to UTF-8. Other encodings are refused.
std::optional<pugi::xml_encoding> to_parser_input(std::string& bytes)
{
    auto starts = [&](std::string_view prefix) { return bytes.compare(0, prefix.size(), prefix) == 0; };
    // Byte-order marks for UTF-8 and UTF-16, or a '<' paired with a zero byte (UTF-16 without a
    // mark), are left for the parser to detect.
    if (starts("\xEF\xBB\xBF") || starts("\xFF\xFE") || starts("\xFE\xFF")
        || starts(std::string_view("<\0", 2)) || starts(std::string_view("\0<", 2)))
        return pugi::encoding_auto;
    std::u16string encoding = declared_encoding(bytes);
    // No declared encoding is taken to mean UTF-8.
    if (encoding.empty() || encoding == u"utf-8" || encoding == u"utf8")
        return pugi::encoding_utf8;
    if (!is_8bit_encoding(encoding))
        return std::nullopt;
    // The 8-bit text is widened with to_wide and re-encoded as UTF-8. The declaration still names
    // the old encoding, but the parser is told UTF-8 explicitly, and save_file later rewrites the
    // name.
    bytes = utf8(liba::to_wide(bytes));
    return pugi::encoding_utf8;
}

// The question of the load that parses on this thread, asked at each block
// of memory the parser takes for its tree: a block holds a few hundred nodes.
// Once it said yes the parser gets no more memory and stops, as it does when
// memory runs out; its partial tree is freed as usual.
thread_local const platform::GiveWay* t_parse_give_way = nullptr;
thread_local bool t_parse_gave_way = false;

// After one question has said yes, every later allocation of that parse fails without asking
// again. With no question installed this is plain malloc, so allocations outside a load on this
// thread are unaffected.
void* allocate_or_give_way(size_t size)
{
    if (t_parse_give_way && (t_parse_gave_way || platform::gives_way(*t_parse_give_way))) {
        t_parse_gave_way = true;
        return nullptr;
    }
    return std::malloc(size);
}

// The parser's own allocation is malloc and free: a tree made before this
// was installed is freed the same way.
[[maybe_unused]] const bool allocation_installed = [] {
    // Runs during static initialization of this file; the bool exists only to make it run.
    pugi::set_memory_management_functions(allocate_or_give_way, std::free);
    return true;
}();

// Scopes the thread-local question to one parse. The constructor installs it and clears any
// earlier yes; the destructor removes it. An empty give_way installs nothing, so that parse never
// asks.
class ParseGiveWay {
public:
    explicit ParseGiveWay(const platform::GiveWay& give_way)
    {
        t_parse_give_way = give_way ? &give_way : nullptr;
        t_parse_gave_way = false;
    }
    ~ParseGiveWay() { t_parse_give_way = nullptr; }
    ParseGiveWay(const ParseGiveWay&) = delete;
    ParseGiveWay& operator=(const ParseGiveWay&) = delete;

    bool gave_way() const { return t_parse_gave_way; }
};

// Keeps no more than a load reads: past that, the text only counts as too long.
class StringWriter final : public pugi::xml_writer {
public:
    std::string bytes;
    bool too_long = false;
    // Captured when the writer is made, so a limit changed during a save does not affect that
    // save.
    const uint64_t limit = size_limit;

    void write(const void* data, size_t size) override
    {
        // Comparing size with the room left avoids overflowing bytes.size() + size. bytes grows
        // only while it stays within limit, so the subtraction cannot wrap. Once the text is too
        // long, later chunks are dropped as well.
        too_long = too_long || size > limit - bytes.size();
        if (!too_long)
            bytes.append(static_cast<const char*>(data), size);
    }
};

}

XmlNode::XmlNode(std::shared_ptr<XmlDocument> document, pugi::xml_node_struct* node)
    : m_document(std::move(document))
    , m_node(node)
{
    attach();
}

XmlNode::XmlNode(const XmlNode& other)
    : m_document(other.m_document)
    , m_node(other.m_node)
{
    attach();
}

// The document pointer is copied, not moved, so that other.detach can still reach the set and
// erase the source's address; a moved-out pointer would leave that address behind in holders.
XmlNode::XmlNode(XmlNode&& other) noexcept
    : m_document(other.m_document)
    , m_node(other.m_node)
{
    attach();
    other.detach();
    other.m_document.reset();
    other.m_node = nullptr;
}

XmlNode& XmlNode::operator=(const XmlNode& other)
{
    // Assigning a holder of the same node keeps the current registration unchanged.
    if (this == &other || (m_document == other.m_document && m_node == other.m_node))
        return *this;
    // Detaches before the pointer changes, so the entry is erased from the set it was inserted
    // into.
    detach();
    m_document = other.m_document;
    m_node = other.m_node;
    attach();
    return *this;
}

XmlNode& XmlNode::operator=(XmlNode&& other) noexcept
{
    if (this == &other)
        return *this;
    *this = static_cast<const XmlNode&>(other);
    // After the copy, the source is unregistered and emptied, which leaves it invalid.
    other.detach();
    other.m_document.reset();
    other.m_node = nullptr;
    return *this;
}

XmlNode::~XmlNode()
{
    detach();
}

void XmlNode::attach()
{
    // Invalid holders are not tracked, so set_text never sees them.
    if (m_document && m_node)
        m_document->holders.insert(this);
}

void XmlNode::detach()
{
    if (m_document)
        m_document->holders.erase(this);
}

pugi::xml_node XmlNode::node() const
{
    return pugi::xml_node(m_node);
}

XmlNode XmlNode::create_document()
{
    return XmlDocument::root(std::make_shared<XmlDocument>());
}

void XmlNode::set_size_limit(std::uint64_t bytes)
{
    // 0 restores the default of 64 << 20 bytes, which is 64 MiB.
    size_limit = bytes ? bytes : default_size_limit;
}

std::uint64_t XmlNode::get_size_limit()
{
    return size_limit;
}

XmlNode XmlNode::load_file(const std::u16string& path)
{
    // The flag is discarded, and an empty give_way never asks.
    bool gave_way = false;
    return load_file(path, {}, gave_way);
}

XmlNode XmlNode::load_file(const std::u16string& path, const platform::GiveWay& give_way, bool& gave_way)
{
    std::string bytes;
    const ReadOutcome read = read_whole_file(path, bytes, give_way);
    gave_way = read == ReadOutcome::gave_way;
    // A failed or interrupted read gives an invalid holder; gave_way tells the two cases apart.
    if (read != ReadOutcome::whole)
        return {};
    // May transcode bytes in place; nullopt stands for an encoding that is refused.
    auto encoding = to_parser_input(bytes);
    if (!encoding)
        return {};
    // One more question after the last block and any transcoding, before parsing begins.
    gave_way = platform::gives_way(give_way);
    if (gave_way)
        return {};
    auto document = std::make_shared<XmlDocument>();
    // The bytes move into the document first: the in-place parse keeps pointers into them, so they
    // must live as long as the tree.
    document->source = std::move(bytes);
    pugi::xml_parse_result result;
    {
        // The inner scope removes the question before the checks below, so no later allocation on
        // this thread asks it.
        const ParseGiveWay asking(give_way);
        result = document->tree.load_buffer_inplace(
            document->source.data(), document->source.size(), parse_flags, *encoding);
        // Read before the destructor runs. A refused allocation also shows up as a failed result,
        // and gave_way is tested first so it is reported as giving way.
        gave_way = asking.gave_way();
    }
    if (gave_way || !result)
        return {};
    // Well-formed means exactly one top-level element.
    int elements = 0;
    // Counts only elements, so a document holding just comments, or holding two roots, is refused.
    for (pugi::xml_node child = document->tree.first_child(); child; child = child.next_sibling())
        elements += child.type() == pugi::node_element;
    if (elements != 1)
        return {};
    return XmlDocument::root(document);
}

bool XmlNode::save_file(const XmlNode& node, const std::u16string& path)
{
    // Only a document node can be saved, not a subtree.
    if (!node.is_valid() || node.node().type() != pugi::node_document)
        return false;
    auto& tree = node.m_document->tree;
    // The bytes are UTF-8 whatever a loaded declaration said.
    for (pugi::xml_node child = tree.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_declaration && child.attribute("encoding"))
            child.attribute("encoding").set_value("UTF-8");
    }
    StringWriter writer;
    // Indented with tabs. format_no_declaration stops the serializer from adding a declaration, so
    // only one already in the tree is written.
    tree.save(writer, "\t", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    if (writer.too_long) {
        log() << u"XmlNode: " << path << u" would be larger than a load reads; the file is left as it was\n";
        return false;
    }
    // Macros are expanded here before the atomic write; any result other than error_success gives
    // false.
    return platform::write_file_atomically(expand_path_macros(path), writer.bytes) == platform::error_success;
}

XmlNode XmlNode::find_child(const XmlNode& node, std::u16string_view name)
{
    if (!node.is_valid())
        return {};
    for (pugi::xml_node child = node.node().first_child(); child; child = child.next_sibling()) {
        // Compared through get_name, so u"#text" finds the first text child and u"#comment" the
        // first comment. Each candidate is registered only while it lives.
        XmlNode candidate(node.m_document, child.internal_object());
        if (get_name(candidate) == name)
            return candidate;
    }
    return {};
}

int XmlNode::child_count(const XmlNode& node)
{
    int count = 0;
    if (node.is_valid()) {
        // Every node type counts, as child_at indexes them.
        for (pugi::xml_node child = node.node().first_child(); child; child = child.next_sibling())
            ++count;
    }
    return count;
}

XmlNode XmlNode::child_at(const XmlNode& node, int index)
{
    if (!node.is_valid() || index < 0)
        return {};
    pugi::xml_node child = node.node().first_child();
    // Walks from the first child on each call, so visiting indices 0 to n-1 costs O(n²). An index
    // past the end gives an invalid holder.
    for (int i = 0; child && i < index; ++i)
        child = child.next_sibling();
    return child ? XmlNode(node.m_document, child.internal_object()) : XmlNode();
}

XmlNode XmlNode::next_sibling(const XmlNode& node)
{
    if (!node.is_valid())
        return {};
    pugi::xml_node sibling = node.node().next_sibling();
    return sibling ? XmlNode(node.m_document, sibling.internal_object()) : XmlNode();
}

std::u16string XmlNode::get_name(const XmlNode& node)
{
    if (!node.is_valid())
        return {};
    pugi::xml_node n = node.node();
    switch (n.type()) {
    case pugi::node_document:
        return u"#document";
    case pugi::node_pcdata:
        return u"#text";
    case pugi::node_cdata:
        return u"#cdata-section";
    case pugi::node_comment:
        return u"#comment";
    case pugi::node_doctype: {
        // A doctype's value holds the whole declaration body; its name is the text up to the first
        // blank or '[', so "html PUBLIC ..." gives "html".
        std::string_view value = n.value();
        return platform::from_utf8(value.substr(0, value.find_first_of(" \t\r\n[")));
    }
    default:
        return platform::from_utf8(n.name());
    }
}

bool XmlNode::is_element(const XmlNode& node)
{
    return node.is_valid() && node.node().type() == pugi::node_element;
}

XmlNode XmlNode::append_element(const XmlNode& node, std::u16string_view name)
{
    // The name is checked before conversion, so no invalid name gets into a tree that save_file
    // would write out.
    if (!node.is_valid() || !is_xml_name(name))
        return {};
    pugi::xml_node parent = node.node();
    if (parent.type() == pugi::node_document) {
        // A document holds one top-level element.
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element)
                return {};
        }
    } else if (parent.type() != pugi::node_element) {
        return {};
    }
    pugi::xml_node element = parent.append_child(utf8(name).c_str());
    // An empty result from append_child gives an invalid holder.
    return element ? XmlNode(node.m_document, element.internal_object()) : XmlNode();
}

bool XmlNode::get_text(const XmlNode& node, std::u16string& text)
{
    if (!node.is_valid())
        return false;
    pugi::xml_node n = node.node();
    std::string bytes;
    // Elements and the document gather the text of all descendants; other nodes give their own
    // value, such as a comment's text.
    if (n.type() == pugi::node_element || n.type() == pugi::node_document)
        append_text_of(n, bytes);
    else
        bytes = n.value();
    text = platform::from_utf8(bytes);
    return true;
}

bool XmlNode::set_text(const XmlNode& node, std::u16string_view text)
{
    if (!node.is_valid())
        return false;
    pugi::xml_node n = node.node();
    std::string value = utf8(text);
    switch (n.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
        // Leaf nodes with a value take the text as it is; the doctype, the declaration and
        // document nodes are refused.
        return n.set_value(value.c_str(), value.size());
    case pugi::node_element:
        break;
    default:
        return false;
    }
    // Collects the element's children and all their descendants, walking iteratively, before
    // anything is freed, so that holders can be matched against the set.
    std::unordered_set<pugi::xml_node_struct*> removed;
    for (pugi::xml_node child = n.first_child(); child; child = child.next_sibling()) {
        removed.insert(child.internal_object());
        for (pugi::xml_node below = child.first_child(); below;) {
            removed.insert(below.internal_object());
            if (below.first_child()) {
                below = below.first_child();
                continue;
            }
            // Climbs back while no sibling is left, stopping at child so the walk never leaves
            // that child's subtree.
            while (below != child && !below.next_sibling())
                below = below.parent();
            below = below == child ? pugi::xml_node() : below.next_sibling();
        }
    }
    // Stale holders are gathered first because detach erases from the set being iterated.
    std::vector<XmlNode*> stale;
    for (XmlNode* holder : node.m_document->holders) {
        if (removed.count(holder->m_node))
            stale.push_back(holder);
    }
    for (XmlNode* holder : stale) {
        holder->detach();
        // A null m_node makes the holder invalid while it keeps its share of the document.
        holder->m_node = nullptr;
    }
    n.remove_children();
    // An empty text leaves the element with no children rather than with an empty text node.
    if (value.empty())
        return true;
    return n.append_child(pugi::node_pcdata).set_value(value.c_str(), value.size());
}

bool XmlNode::get_attribute(const XmlNode& node, std::u16string_view name, std::u16string& value)
{
    if (!node.is_valid() || node.node().type() != pugi::node_element)
        return false;
    // Names match exactly after conversion to UTF-8.
    pugi::xml_attribute attribute = node.node().attribute(utf8(name).c_str());
    if (!attribute)
        return false;
    value = platform::from_utf8(attribute.value());
    return true;
}

void XmlNode::set_attribute(const XmlNode& node, std::u16string_view name, std::u16string_view value)
{
    if (!node.is_valid() || node.node().type() != pugi::node_element || !is_xml_name(name))
        return;
    std::string key = utf8(name), text = utf8(value);
    pugi::xml_attribute attribute = node.node().attribute(key.c_str());
    // An existing attribute keeps its position and gets the new value; a new one is appended last.
    if (!attribute)
        attribute = node.node().append_attribute(key.c_str());
    attribute.set_value(text.c_str(), text.size());
}

void XmlNode::set_attribute_int(const XmlNode& node, std::u16string_view name, int value)
{
    std::u16string text;
    liba::format_int(value, text);
    set_attribute(node, name, text);
}

void XmlNode::set_attribute_bool(const XmlNode& node, std::u16string_view name, bool value)
{
    // Writes the text of the first bool_texts row holding this value; if no row matches, nothing
    // is set.
    for (const auto& row : liba::bool_texts) {
        if (row.value == value) {
            set_attribute(node, name, row.text);
            return;
        }
    }
}

void XmlNode::set_attribute_string(const XmlNode& node, std::u16string_view name, std::u16string_view value)
{
    set_attribute(node, name, value);
}

bool XmlNode::get_attribute_int(const XmlNode& node, std::u16string_view name, int& value)
{
    std::u16string text;
    return get_attribute(node, name, text) && liba::text_to_int(text, value);
}

bool XmlNode::get_attribute_bool(const XmlNode& node, std::u16string_view name, bool& value)
{
    std::u16string text;
    if (!get_attribute(node, name, text))
        return false;
    // The text of any row is accepted, so every spelling listed in bool_texts reads back.
    for (const auto& row : liba::bool_texts) {
        if (row.text == text) {
            value = row.value;
            return true;
        }
    }
    return false;
}

bool XmlNode::get_attribute_string(const XmlNode& node, std::u16string_view name, std::u16string& value)
{
    return get_attribute(node, name, value);
}

bool XmlNode::set_attribute_double(const XmlNode& node, std::u16string_view name, double value)
{
    std::u16string text;
    liba::format_double(value, text);
    set_attribute(node, name, text);
    // Reading back shows whether set_attribute, which returns nothing, took effect; it does
    // nothing for an invalid node, a non-element or a bad name.
    return get_attribute(node, name, text);
}

bool XmlNode::get_attribute_double(const XmlNode& node, std::u16string_view name, double& value)
{
    std::u16string text;
    return get_attribute(node, name, text)
        && liba::parse_double(text.data(), text.data() + text.size(), value);
}

bool XmlNode::set_attribute_date_time(
    const XmlNode& node, std::u16string_view name, const liba::DateTime& value)
{
    std::u16string text;
    // A value with no text form fails before the attribute is touched.
    if (!liba::DateTime::to_text(value, text))
        return false;
    set_attribute(node, name, text);
    // Reads back for the same reason as set_attribute_double.
    return get_attribute(node, name, text);
}

bool XmlNode::get_attribute_date_time(const XmlNode& node, std::u16string_view name, liba::DateTime& value)
{
    std::u16string text;
    return get_attribute(node, name, text) && liba::DateTime::from_text(text, value);
}

}
