#include "liba/TextFile.h"

#include "liba/Conversion.h"
#include "platform/core/Utf8.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace liba {

namespace {

// A line of 8-bit text is checked and converted a piece at a time, so that a long one gives way.
constexpr std::size_t piece_bytes = 1 << 16;

// Where the piece of the line from start ends: never inside a UTF-8 sequence, so that each
// piece of a well-formed line is well formed and one of a line that is not shows it.
std::size_t piece_end(std::string_view line, std::size_t start)
{
    const std::size_t limit = std::min(start + piece_bytes, line.size());
    std::size_t end = limit;
    while (end > start && end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
        --end;
    return end > start ? end : limit;
}

// Asks give_way once per few hundred lines, and after every piece of a long line.
class TextGiveWay {
public:
    explicit TextGiveWay(const platform::GiveWay& give_way)
        : m_give_way(give_way)
        , m_lines(give_way)
    {
    }
    bool next_line() { return m_lines(); }
    bool next_piece() { return platform::gives_way(m_give_way); }

private:
    const platform::GiveWay& m_give_way;
    platform::GiveWayEvery m_lines;
};

// Whether the line is UTF-8 (cut: it may end inside a sequence); nothing when give_way stopped it.
std::optional<bool> is_utf8_line(std::string_view line, bool cut, TextGiveWay& stops)
{
    for (std::size_t start = 0; start < line.size();) {
        const std::size_t end = piece_end(line, start);
        if (!platform::is_utf8(line.substr(start, end - start), cut && end == line.size()))
            return false;
        if (end < line.size() && stops.next_piece())
            return std::nullopt;
        start = end;
    }
    return true;
}

// Appends the line as UTF-8 or in the ANSI code page; false when give_way stopped it.
bool append_line(std::u16string& text, std::string_view line, bool utf8, TextGiveWay& stops)
{
    std::u16string piece_text;
    for (std::size_t start = 0; start < line.size();) {
        const std::size_t end = piece_end(line, start);
        const std::string_view piece = line.substr(start, end - start);
        if (utf8) {
            text += platform::from_utf8(piece);
        } else {
            ansi_to_wide(piece.data(), piece.size(), piece_text);
            text += piece_text;
        }
        if (end < line.size() && stops.next_piece())
            return false;
        start = end;
    }
    return true;
}

// 8-bit text, line by line; with `cut`, the last line may end inside a UTF-8 sequence. Nothing
// when give_way stopped it.
std::optional<std::u16string> text_from_8bit(std::string_view bytes, bool cut, const platform::GiveWay& give_way)
{
    std::u16string text;
    text.reserve(bytes.size());
    TextGiveWay stops(give_way);
    for (std::size_t start = 0; start <= bytes.size();) {
        if (stops.next_line())
            return std::nullopt;
        const std::size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
        std::string_view line = bytes.substr(start, end - start);
        // A line of another program (a Linux playlist) is UTF-8; any other
        // is the ANSI code page's, as a handheld writes it. Each line on its
        // own: a list written by both holds both.
        const std::optional<bool> utf8 = is_utf8_line(line, cut && end == bytes.size(), stops);
        if (!utf8)
            return std::nullopt;
        if (*utf8 && start == 0 && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        if (!append_line(text, line, *utf8, stops))
            return std::nullopt;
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
    return *read_text_file(file, max_bytes, {});
}

std::optional<std::u16string> read_text_file(
    ResourceReader& file, std::uint64_t max_bytes, const platform::GiveWay& give_way)
{
    std::uint64_t size = file.size();
    std::uint64_t position = file.tell();
    std::uint64_t left = size > position ? size - position : 0;
    auto n = static_cast<std::size_t>(std::min(max_bytes, left));
    std::vector<char> bytes(n);
    if (n > 0 && file.read(bytes.data(), n) != n)
        return std::u16string();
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
    return text_from_8bit(std::string_view(bytes.data(), n), n < left, give_way);
}

}
