#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace os {

// A document of one root element that holds elements without children (a
// bookmark file), written straight into its UTF-8 text: a large one costs
// about its text, where a tree (XmlNode) costs many times that. The text is
// what XmlNode::save_file writes for the same tree: no declaration, a tab
// before each element under the root, each element on a line of its own,
// the same escapes, a value's unpaired surrogate as U+FFFD, and a value cut
// at a zero character. Names are the caller's own XML names.
class XmlWriter {
public:
    explicit XmlWriter(std::u16string_view root);

    // Room for a text of about that many bytes, so a large one is not moved as it grows.
    void reserve(std::size_t bytes);

    // A new element under the root; the attributes that follow are its own.
    void element(std::u16string_view name);
    void attribute(std::u16string_view name, std::u16string_view value);
    void attribute(std::u16string_view name, std::int64_t value);
    // "true" or "false".
    void attribute(std::u16string_view name, bool value);

    // The whole document; no element is added after it.
    const std::string& text();
    // Replaces the file atomically with the text, as XmlNode::save_file does:
    // false when that failed, and for a text larger than a load reads, which
    // leaves the file as it was.
    bool save_file(const std::u16string& path);

private:
    // Room for that many bytes at the end of the text, which grows by at
    // least its length; written into, they count once m_size moves past them.
    char* room(std::size_t bytes);
    void put(std::string_view bytes);
    // Writes ' name="'.
    void start_attribute(std::u16string_view name);
    void put_name(std::u16string_view name);
    // A value's UTF-8 bytes, escaped for an attribute.
    void put_value(std::u16string_view value);

    std::string m_root;
    // Its first m_size bytes are the text.
    std::string m_text;
    std::size_t m_size { 0 };
    bool m_has_elements { false };
    bool m_closed { false };
};

}
