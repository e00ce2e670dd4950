/*
 * Serves the commands another process sends through the comm window. Each handler reads its
 * request from the shared CCommClipboard, parses it for the fields that command expects, acts on
 * the Document and writes a bool answer back. serve wraps that round trip for every command but
 * the status query. The status query reads only a show flag and answers with the document's status
 * followed by true. A parsed request's show flag brings the window up before the action runs.
 */
#include "model/ipc/CommCommands.h"

#include "audio/chains/ChainFactory.h"
#include "model/Document.h"
#include "model/ipc/CCommClipboard.h"
#include "model/ipc/COrvantaStatus.h"
#include "model/ipc/CSerializableBool.h"
#include "model/ipc/CSerializableString.h"
#include "model/ipc/CommWindow.h"
#include "model/ipc/InsertPosition.h"
#include "os/PathMacros.h"

#include <limits>

namespace {

// The recording formats a record request names by number; always mono.
struct RecordPreset {
    std::u16string_view codec;
    std::int32_t bits;
    std::int32_t rate;
    std::int32_t bitrate; // bit/s, for mp3
};

// Indexed by a record request's number, 0 to 8; the mp3 rows carry a bitrate in bit/s, and the PCM
// rows carry 0.
constexpr RecordPreset record_presets[] = {
    { u"mp3", 16, 8000, 16000 },
    { u"mp3", 16, 11025, 16000 },
    { u"mp3", 16, 11025, 32000 },
    { u"mp3", 16, 22050, 32000 },
    { u"PCM", 8, 11025, 0 },
    { u"PCM", 16, 11025, 0 },
    { u"PCM", 8, 22050, 0 },
    { u"PCM", 16, 22050, 0 },
    { u"PCM", 8, 44100, 0 },
};

// The fields each command's request text is parsed for, handed to CommRequest::parse.
constexpr CommField path_flag[] = { CommField::path, CommField::flag };
constexpr CommField path_number_flag[] = { CommField::path, CommField::number, CommField::flag };
constexpr CommField number_flag[] = { CommField::number, CommField::flag };
constexpr CommField flag_only[] = { CommField::flag };

}

CommCommands::CommCommands(Document& document, CommWindow& window)
    : m_document(document)
    , m_window(window)
{
}

std::int32_t CommCommands::serve(std::span<const CommField> fields, const Action& action)
{
    CCommClipboard& clipboard = CCommClipboard::GetInstance();
    CSerializableString text;
    // With no readable text on the clipboard, nothing is written back and 0 is returned; a request
    // that does not parse still answers false.
    if (!text.Read(clipboard))
        return 0;
    const std::optional<CommRequest> request = CommRequest::parse(*text.get_text(), fields);
    bool result = false;
    if (request) {
        if (request->show)
            m_window.show_window(true);
        result = action(*request);
    }
    // Listeners are told with a default Changes after every request, parsed or not, so views catch
    // whatever the action changed.
    m_document.notify(Document::Changes());
    // The 1 or 0 returned tells only whether the answer reached the clipboard; the action's own
    // outcome travels in the bool written.
    return CSerializableBool(result).Write(clipboard) ? 1 : 0;
}

void CommCommands::select_if_any(const std::u16string& path)
{
    if (!path.empty())
        m_window.select_path(path);
}

std::int32_t CommCommands::on_comm_play_file()
{
    return serve(path_flag, [this](const CommRequest& request) {
        select_if_any(request.path);
        // With an empty path, whatever is already selected is played.
        return m_window.play_selection();
    });
}

std::int32_t CommCommands::on_comm_record()
{
    return serve(path_number_flag, [this](const CommRequest& request) {
        bool recording = false;
        if (request.path.empty()) {
            // With no path, recording goes to the my-documents folder and the number is ignored.
            recording = m_document.record(os::expand_path_macros(u"%my_documents%"));
        } else if (request.number >= 0 && request.number < std::ssize(record_presets)) {
            const RecordPreset& preset = record_presets[request.number];
            // Made only once the document takes the recording on: a refusal leaves the file alone.
            auto make = [&preset](const std::u16string& path) {
                return audio::create_record_chain(
                    path, std::u16string(preset.codec), 1, preset.bits, preset.rate, preset.bitrate, false);
            };
            // The recorder captures in the preset's format too, so the file is what its header says.
            recording = m_document.start_recording(make, request.path, { 1, preset.bits, preset.rate });
        }
        // Selects whatever file the document reports, even after a refusal.
        select_if_any(m_document.get_record_file());
        return recording;
    });
}

std::int32_t CommCommands::on_comm_record_overwrite()
{
    return serve(path_flag, [this](const CommRequest& request) {
        const bool recording = m_document.record_overwrite(request.path);
        select_if_any(request.path);
        return recording;
    });
}

std::int32_t CommCommands::on_comm_record_append()
{
    return serve(path_flag, [this](const CommRequest& request) {
        const bool recording = m_document.record_append(request.path);
        select_if_any(request.path);
        return recording;
    });
}

std::int32_t CommCommands::on_comm_record_insert()
{
    return serve(path_number_flag, [this](const CommRequest& request) {
        // A negative position is refused before the document is touched; any other position is
        // aligned to the file before recording.
        if (request.number < 0)
            return false;
        const bool recording
            = m_document.record_insert(request.path, align_insert_position(request.path, request.number));
        select_if_any(request.path);
        return recording;
    });
}

std::int32_t CommCommands::on_comm_pause()
{
    return serve(flag_only, [this](const CommRequest&) {
        // Toggles: a paused document resumes, and any other is paused.
        return m_document.is_paused() ? m_document.resume() : m_document.pause();
    });
}

std::int32_t CommCommands::on_comm_stop()
{
    return serve(flag_only, [this](const CommRequest&) { return m_document.stop(); });
}

std::int32_t CommCommands::on_comm_get_status()
{
    CCommClipboard& clipboard = CCommClipboard::GetInstance();
    CSerializableBool show;
    if (!show.Read(clipboard))
        return 0;
    if (show.get_value())
        m_window.show_window(true);
    const COrvantaStatus status = COrvantaStatus::from_document(m_document);
    // The status goes first, then true; the handler returns 1 only when both writes succeed.
    return status.Write(clipboard) && CSerializableBool(true).Write(clipboard) ? 1 : 0;
}

std::int32_t CommCommands::on_comm_play_offset()
{
    return serve(number_flag, [this](const CommRequest& request) {
        // Numbers beyond int's range are refused rather than cast, because the cast would not keep
        // their value.
        if (request.number < std::numeric_limits<int>::min()
            || request.number > std::numeric_limits<int>::max())
            return false;
        return m_document.play_relative(static_cast<int>(request.number));
    });
}
