#pragma once

#include "os/XmlNode.h"

#include <cstdint>

namespace test {

// The most an XML file may hold, lowered for the object's life, so that the
// bound is tried with small files.
class XmlSizeLimit {
public:
    explicit XmlSizeLimit(std::uint64_t bytes) { os::XmlNode::set_size_limit(bytes); }
    ~XmlSizeLimit() { os::XmlNode::set_size_limit(0); }
    XmlSizeLimit(const XmlSizeLimit&) = delete;
    XmlSizeLimit& operator=(const XmlSizeLimit&) = delete;
};

}
