#pragma once

#include <string>

struct _XDisplay;

namespace test {

// The windows any client maps on an X server, seen from a connection of the
// test's own that listens to the root window's children.
class XMapWatch {
public:
    explicit XMapWatch(const std::string& display);
    ~XMapWatch();
    XMapWatch(const XMapWatch&) = delete;
    XMapWatch& operator=(const XMapWatch&) = delete;

    bool watching() const { return m_display != nullptr; }
    // Top-level windows mapped since the watch began or the last call, counting every
    // request the server handled before this call.
    int mapped();

private:
    _XDisplay* m_display = nullptr;
};

}
