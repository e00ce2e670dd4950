#include "liba/TextFile.h"

#include "liba/Conversion.h"
#include "platform/core/Utf8.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace liba {

namespace {

// 8-bit text, line by line; with `cut`, the last line may end inside a
// UTF-8 sequence.
std::u16string text_from_8bit(std::string_view bytes, bool cut)
{
    std::u16string text;
    text.reserve(bytes.size());
    std::u16string line_text;
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
        std::string_view line = bytes.substr(start, end - start);
        // A line of another program (a Linux playlist) is UTF-8; any other
        // is the ANSI code page's, as a handheld writes it. Each line on its
        // own: a list written by both holds both.
        if (platform::is_utf8(line, cut && end == bytes.size())) {
            if (start == 0 && line.starts_with("\xEF\xBB\xBF"))
                line.remove_prefix(3);
            text += platform::from_utf8(line);
        } else {
            ansi_to_wide(line.data(), line.size(), line_text);
            text += line_text;
        }
        if (end == bytes.size())
            break;
        text += static_cast<char16_t>(bytes[end]);
        start = end + 1;
    }
    return text;
}

}

std::u16string read_text_file(ResourceReader& file, std::uint64_t max_bytes)
{
    std::uint64_t size = file.size();
    std::uint64_t position = file.tell();
    std::uint64_t left = size > position ? size - position : 0;
    auto n = static_cast<std::size_t>(std::min(max_bytes, left));
    std::vector<char> bytes(n);
    if (n > 0 && file.read(bytes.data(), n) != n)
        return {};
    std::u16string text;
    if (n % 2 == 0 && n >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        text.resize((n - 2) / 2);
        for (std::size_t i = 0; i < text.size(); ++i) {
            auto low = static_cast<unsigned char>(bytes[2 + 2 * i]);
            auto high = static_cast<unsigned char>(bytes[3 + 2 * i]);
            text[i] = static_cast<char16_t>(low | high << 8);
        }
        return text;
    }
    return text_from_8bit(std::string_view(bytes.data(), n), n < left);
}

}
