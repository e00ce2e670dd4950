#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace os {

// A document of one root element that holds elements without children (a
// bookmark file), written straight into its UTF-8 text and handed to the
// file part by part as it is made: a large one costs about its text, never
// held whole, where a tree (XmlNode) costs many times that. The text is
// what XmlNode::save_file writes for the same tree: no declaration, a tab
// before each element under the root, each element on a line of its own,
// the same escapes, a value's unpaired surrogate as U+FFFD, and a value cut
// at a zero character. Names are the caller's own XML names.
class XmlWriter {
public:
    // Adds the elements under the root, through the writer it is given.
    using Elements = std::function<void(XmlWriter& writer)>;

    // Replaces the file atomically with the document, as XmlNode::save_file
    // does: false when that failed, and for a text larger than a load reads,
    // which leaves the file as it was.
    static bool save_file(const std::u16string& path, std::u16string_view root, const Elements& elements);

    // An element's or an attribute's name, its UTF-8 made once: a writer
    // of many elements makes its names before them.
    class Name {
    public:
        explicit Name(std::u16string_view name);

    private:
        friend XmlWriter;
        std::string m_utf8;
    };

    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    // A new element under the root; the attributes that follow are its own.
    void element(const Name& name);
    void attribute(const Name& name, std::u16string_view value);
    void attribute(const Name& name, std::int64_t value);
    // "true" or "false".
    void attribute(const Name& name, bool value);

private:
    using Append = std::function<bool(std::string_view bytes)>;

    XmlWriter(std::u16string_view root, const Append& append);
    // Ends the document and hands the rest of it on: whether the whole text
    // went and is no larger than a load reads.
    bool finish();
    // Room for that many bytes at the end of the part; written into, they
    // count once m_size moves past them.
    char* room(std::size_t bytes);
    // Hands the part on, unless one before failed or the text grew too large.
    void hand_on();
    void put(std::string_view bytes);
    // Writes ' name="'.
    void start_attribute(const Name& name);
    // A value's UTF-8 bytes, escaped for an attribute, converted straight
    // into the part.
    void put_value(std::u16string_view value);

    const Append& m_append;
    std::string m_root;
    // The part being made: its first m_size bytes. A buffer of its own
    // rather than a string, which would clear each byte before it is written.
    std::unique_ptr<char[]> m_part;
    std::size_t m_capacity { 0 };
    std::size_t m_size { 0 };
    // The bytes of the parts before it.
    std::uint64_t m_handed { 0 };
    bool m_failed { false };
    bool m_too_large { false };
    bool m_has_elements { false };
};

}
