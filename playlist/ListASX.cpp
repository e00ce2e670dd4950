/*
 * Loads an ASX playlist into entries and writes the list back as ASX. The constructor finds the
 * root "ASX" in the loaded XML and turns each "ENTRY" child into an Entry through read_entry,
 * dropping those read_entry rejects. A load or walk that gave way leaves the list not loaded,
 * though entries read before the stop stay in m_entries. save builds a new document of version 3.0
 * holding each entry's path, its "title" and, as a PARAM, its "artist".
 */
#include "playlist/ListASX.h"

#include "os/XmlNode.h"
#include "playlist/EntryPath.h"
#include "playlist/XmlFields.h"

namespace playlist {

using os::XmlNode;

namespace {

// False when the first "REF" has no "HREF".
bool read_entry(const XmlNode& element, Entry& entry)
{
    if (!XmlNode::get_attribute(XmlNode::find_child(element, u"REF"), u"HREF", entry.path))
        return false;
    read_attribute(element, u"TITLE", entry, u"title");
    XmlNode param = XmlNode::find_child(element, u"PARAM");
    std::u16string name, value;
    // Both name and value must be present, and the pair becomes an attribute keyed by the PARAM's
    // name; save writes a PARAM back only for the "artist" key.
    if (XmlNode::get_attribute(param, u"value", value) && XmlNode::get_attribute(param, u"name", name))
        entry.attributes[name] = value;
    return true;
}

}

ListASX::ListASX(const std::u16string& path, const platform::GiveWay& give_way)
    : List(u"asx")
{
    XmlNode root = XmlNode::find_child(XmlNode::load_file(path, give_way, m_gave_way), u"ASX");
    if (!root.is_valid())
        return;
    m_gave_way = !for_each_child(
        root, u"ENTRY",
        [&](const XmlNode& element) {
            Entry entry;
            if (read_entry(element, entry))
                m_entries.push_back(std::move(entry));
        },
        give_way);
    m_loaded = !m_gave_way;
}

bool ListASX::save(const std::u16string& path)
{
    XmlNode document = XmlNode::create_document();
    XmlNode root = XmlNode::append_element(document, u"ASX");
    XmlNode::set_attribute_string(root, u"version", u"3.0");
    for (const Entry& entry : m_entries) {
        XmlNode element = XmlNode::append_element(root, u"ENTRY");
        XmlNode::set_attribute_string(
            XmlNode::append_element(element, u"REF"), u"HREF", written_entry_path(path, entry.path));
        if (entry.attributes.contains(u"title"))
            append_text(element, u"TITLE", attribute_text(entry, u"title"));
        if (entry.attributes.contains(u"artist")) {
            XmlNode param = XmlNode::append_element(element, u"PARAM");
            XmlNode::set_attribute_string(param, u"name", u"artist");
            XmlNode::set_attribute_string(param, u"value", attribute_text(entry, u"artist"));
        }
    }
    return XmlNode::save_file(document, path);
}

}
