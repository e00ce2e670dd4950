#pragma once

#include "app/explorer/FileProgressForm.h"
#include "model/FileManager.h"
#include "platform/core/Geometry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace skinner {
class Form;
class Properties;
}

// The file explorer's file operations: questions and errors in the skin's
// forms with the language's texts, a progress form with a cancel button
// during a list operation, and a recording's bookmark file (".bm") carried
// along with it, never asked about on its own. A file that plays is stopped
// before it is deleted, moved, renamed or written over. A close of the
// program (a termination signal, the desktop's close) stops the work at its
// next step as the cancel button does. One manager serves one command.
class ExplorerManager : public FileManager {
public:
    // confirm_form: "Confirm5Way" for lists, "ConfirmYesNo" for one item.
    ExplorerManager(skinner::Form& parent, skinner::Properties& properties, std::u16string_view confirm_form);
    ~ExplorerManager() override;

    bool delete_files(const PathList& paths) override;
    bool copy_files(const PathList& paths, const std::u16string& destination) override;
    bool move_files(const PathList& paths, const std::u16string& destination) override;
    // Also renames the bookmark file. A change of case alone is a rename onto
    // another file where the two names are two files, and asks first as any
    // rename does; where they are one file (the file system ignores case) it
    // asks nothing.
    bool rename(const std::u16string& path, const std::u16string& new_name) override;

    bool delete_file(const std::u16string& path) override;
    bool copy_file(const std::u16string& source, const std::u16string& target) override;
    bool move_file(const std::u16string& source, const std::u16string& target) override;

    Answer on_delete_read_only(const std::u16string& path) override;
    Answer on_overwrite(const std::u16string& source, const std::u16string& target) override;
    Answer on_overwrite_read_only(const std::u16string& source, const std::u16string& target) override;
    Answer on_move_read_only(const std::u16string& source, const std::u16string& target) override;
    bool on_recursive_operation_error(const std::u16string& source, const std::u16string& target) override;
    bool on_self_operation_error(const std::u16string& source, const std::u16string& target) override;
    // Names the folder, or the file, that is in the way.
    bool on_kind_clash(const std::u16string& source, const std::u16string& target) override;
    bool on_delete_error(const std::u16string& path) override;
    // Say that the disk is full when the system said so (error()).
    bool on_copy_error(const std::u16string& source, const std::u16string& target) override;
    bool on_move_error(const std::u16string& source, const std::u16string& target) override;
    // Takes the input that came at every step, and shows the step at most
    // once per paint_interval_ms of the program's clock.
    bool on_progress(const std::u16string& path, const std::u16string& message, double file_fraction,
        double total_fraction) override;

    // The display's pace, roughly: a form painted more often costs more than
    // the work it shows (a delete of many small files).
    static constexpr std::uint32_t paint_interval_ms = 40;

    // Each path, and after each file its bookmark file when there is one.
    PathList add_bookmark_files(const PathList& paths);

    // The key's translation with "%src%" and "%dst%" replaced.
    std::u16string message_text(
        std::u16string_view key, std::u16string_view source, std::u16string_view target) const;

    FileProgressForm& progress_form() { return m_progress; }

    // Its questions move off this rectangle of the screen where there is room:
    // the row a question is about stays in view.
    void leave_in_view(const platform::Rect& screen_rect) { m_in_view = screen_rect; }

    skinner::Form& parent() const { return m_parent; }

protected:
    // The question in the confirmation form; the form's answer (0 to 4).
    virtual int ask(std::u16string_view key, std::u16string_view source, std::u16string_view target);
    // The error in the error form, its words on stderr too.
    virtual void report(std::u16string_view key, std::u16string_view source, std::u16string_view target);
    // Whether the two paths name one file (os::same_file).
    virtual bool one_file(const std::u16string& a, const std::u16string& b) const;

private:
    // The manager's give-way question, asked while the work is counted (a
    // large folder takes a while) and at every block of a copy: it takes the
    // input that came, so the form repaints and its cancel is heard there
    // too, and answers whether the user or a close stops the work.
    bool stop_asked();
    template<typename Operation>
    bool run_list(std::u16string_view key, PathList paths, Operation operation);
    // The audio file of a bookmark file that the running list carries along;
    // null for any other path.
    const std::u16string* audio_of(const std::u16string& path) const;
    // Gives the item, and its bookmark file, the new spelling of its name where
    // the file system ignores case.
    bool respell(const std::u16string& item, const std::u16string& new_name);
    // Removes the bookmark file of the audio file, read-only or not.
    static void remove_marks_of(const std::u16string& audio_file);
    // Runs a file step (source_goes: a delete or move); a bookmark file carried
    // along takes its audio file's answer: it goes where the audio file went,
    // or stays where it stayed. An audio file without one that replaced a file
    // takes the replaced file's bookmark file away.
    template<typename Step>
    bool follow(const std::u16string& source, const std::u16string& target, bool source_goes, Step step);

    skinner::Form& m_parent;
    skinner::Properties& m_properties;
    std::u16string m_confirm_form;
    FileProgressForm m_progress;
    platform::Rect m_in_view;
    // When the progress form last showed a step; none yet in this operation.
    std::optional<std::uint32_t> m_shown_at;
    // A refusal of the operation was told already.
    bool m_refused = false;
    // Bookmark files added to the running list, with their audio files.
    std::map<std::u16string, std::u16string> m_companions;
    // The audio files of the running list that were deleted, copied or moved.
    std::set<std::u16string> m_carried;
};
