// The file explorer's named commands.
#include "app/NoticeBox.h"
#include "app/SettingsSkinStore.h"
#include "app/explorer/BookmarksForm.h"
#include "app/explorer/ConfirmForm.h"
#include "app/explorer/ExplorerDialogs.h"
#include "app/explorer/ExplorerManager.h"
#include "app/explorer/PanelFileExplorer.h"
#include "app/explorer/PropertiesForm.h"
#include "app/explorer/SelectFileForm.h"
#include "app/explorer/SelectFolderForm.h"
#include "audio/Id3Tag.h"
#include "liba/Path.h"
#include "liba/StringTranslator.h"
#include "model/FileHelpers.h"
#include "model/PlayChainFactory.h"
#include "model/RangeMarkList.h"
#include "os/PathMacros.h"
#include "platform/core/EndRequest.h"
#include "platform/core/Mail.h"
#include "skinner/skin/Properties.h"

#include <utility>

using liba::literals::operator""_key;

namespace {

// general_change sets only the first of the four Changes flags and state_change only the third;
// execute_command hands the first to notify after every command, while delete and rename pass the
// second to update.
const Document::Changes general_change { true, false, false, false };
const Document::Changes state_change { false, false, true, false };

}

// execute_command matches these names exactly, case included, and runs the first match. A name not
// listed here, such as the pop-up menu's "Beam" parent, makes execute_command answer false.
const PanelFileExplorer::Command PanelFileExplorer::s_commands[] {
    { u"Cut", &PanelFileExplorer::command_cut },
    { u"Copy", &PanelFileExplorer::command_copy },
    { u"Paste", &PanelFileExplorer::command_paste },
    { u"Delete", &PanelFileExplorer::command_delete },
    { u"Rename", &PanelFileExplorer::command_rename },
    { u"NewFolder", &PanelFileExplorer::command_new_folder },
    { u"Infrared", &PanelFileExplorer::command_infrared },
    { u"Mail", &PanelFileExplorer::command_mail },
    { u"NewPlaylist", &PanelFileExplorer::command_new_playlist },
    { u"Bookmarks", &PanelFileExplorer::command_bookmarks },
    { u"WavToMp3", &PanelFileExplorer::command_wav_to_mp3 },
    { u"Refresh", &PanelFileExplorer::command_refresh },
    { u"Route", &PanelFileExplorer::command_route },
    { u"AddFile", &PanelFileExplorer::command_add_file },
    { u"AddFolder", &PanelFileExplorer::command_add_folder },
    { u"SelectAll", &PanelFileExplorer::command_select_all },
    { u"Id3Tags", &PanelFileExplorer::command_id3_tags },
    { u"Overwrite", &PanelFileExplorer::command_overwrite },
    { u"Append", &PanelFileExplorer::command_append },
    { u"Insert", &PanelFileExplorer::command_insert },
    { u"ShowFolder", &PanelFileExplorer::command_show_folder },
    { u"RecordOperation", &PanelFileExplorer::command_record_operation },
    { u"MoveUp", &PanelFileExplorer::command_move_up },
    { u"MoveDown", &PanelFileExplorer::command_move_down },
    { u"Properties", &PanelFileExplorer::command_properties },
};

bool PanelFileExplorer::execute_command(std::u16string_view name)
{
    // A plain linear search: the table is short, and no name appears twice.
    for (const Command& command : s_commands) {
        if (command.name == name) {
            (this->*command.run)();
            // This runs after every command that was found, even one that returned early and
            // changed nothing.
            notify(general_change);
            // Once the views show what the command changed.
            tell_notices(document());
            return true;
        }
    }
    return false;
}

// Clipboard

void PanelFileExplorer::command_cut()
{
    // Cut removes nothing yet. Operation 1 makes the next paste a move, and clipboard_moves()
    // reports it. The source is the stored path, with its macros kept.
    m_clipboard_source = m_path;
    m_clipboard = m_files.get_selected_paths();
    m_clipboard_operation = 1;
}

// Operation 0 makes the next paste in a folder a copy.
void PanelFileExplorer::command_copy()
{
    m_clipboard_source = m_path;
    m_clipboard = m_files.get_selected_paths();
    m_clipboard_operation = 0;
}

// In a folder the clipboard is copied or moved into the host path and then emptied, so a second
// paste does nothing. In a playlist the paths become new rows and the list is saved; the clipboard
// stays, so it can be pasted again. create_playlist runs this command to fill a new list.
void PanelFileExplorer::command_paste()
{
    m_clipboard_source.clear();
    if (!m_playlist_mode) {
        ExplorerManager manager(get_form(), get_settings_skin(), u"Confirm5Way");
        if (m_clipboard_operation == 0)
            manager.copy_files(m_clipboard, m_native_path);
        else
            manager.move_files(m_clipboard, m_native_path);
        refresh_file_list();
        m_clipboard.clear();
    } else {
        for (const std::u16string& path : m_clipboard)
            m_playlist.add_file(path);
        m_playlist.refresh();
        m_playlist.save();
    }
    // The document's play list is rebuilt from the shown list's sound files after either branch.
    load_play_list(false);
}

void PanelFileExplorer::command_delete()
{
    m_clipboard_source.clear();
    if (!m_playlist_mode) {
        const std::vector<std::u16string> paths = m_files.get_selected_paths();
        // An empty selection returns here, before load_play_list and update run.
        if (paths.empty())
            return;
        // If the answer is anything but yes, nothing is deleted.
        int answer = ConfirmForm::answer_no;
        {
            // The braces end the confirm form's lifetime before any deletion starts.
            ConfirmForm form(&get_form(), get_settings_skin(), u"ConfirmYesNo");
            form.set_texts(translate(u"on_delete_caption"), translate(u"on_delete"));
            // The question does not name them: the rows it is about stay in view.
            form.leave_in_view(m_files.selected_rows_on_screen());
            answer = form.ask();
        }
        if (answer == ConfirmForm::answer_yes) {
            ExplorerManager manager(get_form(), get_settings_skin(), u"Confirm5Way");
            manager.delete_files(paths);
            refresh_file_list();
            m_clipboard.clear();
        }
    } else {
        // Only the playlist's rows are removed, without a question. The row numbers are copied out
        // before remove_rows_at changes the rows.
        const auto& rows = m_playlist.selected_rows();
        m_playlist.remove_rows_at(std::vector<std::int32_t>(rows.begin(), rows.end()));
        m_playlist.unselect_all();
        m_playlist.refresh();
        m_playlist.save();
    }
    load_play_list(false);
    update(state_change);
}

// Naming

void PanelFileExplorer::command_rename()
{
    // Rename needs exactly one selected row. A file is edited without its extension: for
    // "song.mp3" the edit shows "song", and finish_rename adds ".mp3" back.
    const FileItem* item = single_selection(m_files);
    if (!item)
        return;
    m_edit_purpose = EditPurpose::rename;
    remember_view_before_naming();
    // Only the name's title is edited: the extension stays.
    m_files.start_naming(*m_files.selected_rows().begin(),
        item->is_folder ? item->name : liba::get_file_title(item->name));
    update(state_change);
}

void PanelFileExplorer::command_new_folder()
{
    // The menu disables New Folder under the same setting.
    if (!document().get_settings().show_folders)
        return;
    start_new_row(ControlListFiles::folder_type, u"NewFolder", u"", EditPurpose::new_folder);
}

void PanelFileExplorer::command_new_playlist()
{
    // The selection goes into the clipboard as a copy, so the Paste that create_playlist runs
    // fills the new list with these files.
    m_clipboard = m_files.get_selected_paths();
    // The selection becomes the playlist's rows; nothing is left to paste elsewhere.
    m_clipboard_source.clear();
    m_clipboard_operation = 0;
    start_new_row(playlist_extension, u"NewPlaylist", playlist_extension, EditPurpose::new_playlist);
}

// Both new-row commands add a provisional row here. Its path is empty, so finish_rename ignores
// it. Refreshing the list after the edit ends removes it.
void PanelFileExplorer::start_new_row(
    std::u16string_view type, std::u16string_view base, std::u16string_view extension, EditPurpose purpose)
{
    if (m_playlist_mode)
        return;
    remember_view_before_naming();
    FileItem row(std::u16string {}, std::u16string(type), playlist::Entry {});
    row.is_folder = type == ControlListFiles::folder_type;
    m_files.add_item(std::move(row));
    m_files.refresh();
    // The code takes the provisional row to be the last one after the refresh.
    const std::int32_t last = m_files.get_item_count() - 1;
    m_files.select_only(last);
    // A folder's name (no extension) is free when nothing in the folder has it.
    const std::u16string proposed = unique_file_name(m_native_path, base, extension);
    m_edit_purpose = purpose;
    m_files.start_naming(last, proposed);
}

// Sending

void PanelFileExplorer::command_infrared()
{
    const FileItem* item = single_selection(m_files);
    if (!item || item->is_folder)
        return;
    // The beam dialog is optional; when none is set, only an error is shown.
    if (!explorer_dialogs().beam) {
        show_error(u"on_form_missing"_key);
        return;
    }
    explorer_dialogs().beam(get_form(), item->path);
}

void PanelFileExplorer::command_mail()
{
    const FileItem* item = single_selection(m_files);
    if (!item || item->is_folder)
        return;
    // Only a missing mail program is reported; any other start result says nothing.
    if (platform::start_mail_with_attachment(item->path) == platform::MailStart::no_mail_program)
        show_error(u"on_no_mail_program"_key);
}

// Files

void PanelFileExplorer::command_bookmarks()
{
    // This works on whichever list is shown, folder or playlist. The row is saved before the form
    // opens because play_selection plays the current row.
    ControlListFiles& list = shown_list();
    const FileItem* item = single_selection(list);
    if (!item || item->is_folder)
        return;
    const std::u16string path = item->path;
    const std::int32_t row = *list.selected_rows().begin();
    // The chain gives the bookmarks form the reader of the file. A file with no chain or no reader
    // opens no form.
    std::unique_ptr<audio::PlayChain> chain = open_play_chain(path, nullptr);
    if (!chain || !chain->get_reader())
        return;
    const std::u16string bookmarks = bookmark_file_name(path);
    RangeMarkList marks = RangeMarkList::load(bookmarks, platform::end_requested);
    // The program is closing: no form, and the file stays as it is.
    if (marks.is_partial())
        return;
    std::int64_t start = -1;
    bool changed = false;
    {
        BookmarksForm form(
            &get_form(), get_properties(), u"Bookmarks", *chain->get_reader(), liba::get_file_name(path));
        // edit returns a start position to play from, or -1 when nothing should be played.
        start = form.edit(marks);
        changed = form.changed();
    }
    // Only looked at, the marks stay as the file holds them (a file on read-only storage says
    // nothing); a save that fails, or a file there kept aside, the document tells.
    if (changed)
        document().save_bookmarks_of(path, marks);
    // The chain is released before play_selection opens the file for playback.
    chain.reset();
    if (start != -1) {
        list.set_current_index(row);
        play_selection(false, start);
    }
    // The document's current file is expanded before its bookmark name is built. When it matches
    // the edited file, the document reloads the marks of the file it has open.
    if (liba::paths_equal(
            bookmark_file_name(os::expand_path_macros(document().get_current_file())), bookmarks))
        document().load_bookmarks();
}

void PanelFileExplorer::command_wav_to_mp3()
{
    const FileItem* item = single_selection(m_files);
    if (!item || get_lower_extension(item->path) != u"wav")
        return;
    if (!explorer_dialogs().convert) {
        show_error(u"on_form_missing"_key);
        return;
    }
    const std::u16string source = item->path;
    // The target keeps the path and changes only the extension: "a/take.wav" becomes "a/take.mp3".
    const std::u16string target = liba::change_extension(source, u"mp3");
    ExplorerManager manager(get_form(), get_settings_skin(), u"ConfirmYesNo");
    manager.leave_in_view(m_files.selected_rows_on_screen());
    bool aborted = false;
    // A refused or aborted overwrite leaves both files as they are and the list unrefreshed.
    if (!manager.confirm_overwrite(aborted, {}, target))
        return;
    // The conversion replaces the old target only with a complete new one.
    const bool converted = explorer_dialogs().convert(get_form(), source, target) == ExplorerDialogs::ConvertResult::done;
    refresh_file_list();
    // The new file is selected on success; otherwise the source stays selected after the refresh.
    select_path(converted ? target : source);
}

void PanelFileExplorer::command_refresh()
{
    refresh_file_list();
    load_play_list(false);
}

void PanelFileExplorer::command_route()
{
    // Route works only in a folder. It makes the one selected row current and plays it with single
    // set.
    if (m_playlist_mode)
        return;
    const FileItem* item = single_selection(m_files);
    if (!item)
        return;
    m_files.set_current_index(*m_files.selected_rows().begin());
    play_selection(true, 0);
}

void PanelFileExplorer::command_id3_tags()
{
    const FileItem* item = single_selection(shown_list());
    if (!item || get_lower_extension(item->path) != u"mp3")
        return;
    if (!explorer_dialogs().edit_tag) {
        show_error(u"on_form_missing"_key);
        return;
    }
    audio::Id3Tag tag(item->path);
    // The tag is written only when the dialog returns true. A failed write names the file in the
    // error.
    if (explorer_dialogs().edit_tag(get_form(), tag) && !tag.write(item->path))
        show_error(u"on_tag_not_written"_key, liba::get_file_name(item->path));
}

void PanelFileExplorer::command_properties()
{
    const FileItem* item = single_selection(shown_list());
    if (!item)
        return;
    PropertiesForm form(&get_form(), get_settings_skin(), u"Properties", item->path);
    form.do_modal();
}

// Playlists

void PanelFileExplorer::command_add_file()
{
    // The chosen files become rows of the playlist control.
    SelectFileForm form(&get_form(), get_settings_skin());
    if (!form.run())
        return;
    for (const std::u16string& path : form.get_selected_files())
        m_playlist.add_file(path);
    m_playlist.refresh();
}

void PanelFileExplorer::command_add_folder()
{
    if (!m_playlist_mode)
        return;
    SelectFolderForm form(&get_form(), get_settings_skin());
    // A cancelled form, or an empty folder path, adds nothing.
    if (!form.run() || form.get_folder().empty())
        return;
    m_playlist.scan_folder(form.get_folder());
    m_playlist.refresh();
}

void PanelFileExplorer::command_select_all()
{
    // With no rows this asks for the range 0 to -1.
    m_playlist.select_range(0, m_playlist.get_item_count() - 1);
}

void PanelFileExplorer::command_move_up()
{
    move_row(-1);
}

void PanelFileExplorer::command_move_down()
{
    move_row(1);
}

void PanelFileExplorer::move_row(std::int32_t step)
{
    // Moving needs playlist mode and exactly one selected row.
    if (!m_playlist_mode || !single_selection(m_playlist))
        return;
    const std::int32_t row = *m_playlist.selected_rows().begin();
    const std::int32_t other = row + step;
    // A move past either end does nothing. For example, row 0 with step -1 gives -1 and returns;
    // row 3 with step -1 swaps rows 3 and 2, then selects, scrolls to and saves row 2.
    if (other < 0 || other >= m_playlist.get_item_count())
        return;
    m_playlist.swap_rows(row, other);
    m_playlist.select_only(other);
    m_playlist.scroll_into_view(other);
    m_playlist.refresh();
    m_playlist.save();
}

// Recording onto a file: a start the document refuses it tells, and one that records but
// failed the tick stops and tells.

void PanelFileExplorer::command_overwrite()
{
    const FileItem* item = single_selection(m_files);
    // Recording targets only a plain file, never a folder or a playlist.
    if (item && !item->is_folder && !item->is_playlist)
        document().record_overwrite(item->path);
}

void PanelFileExplorer::command_append()
{
    const FileItem* item = single_selection(m_files);
    if (item && !item->is_folder && !item->is_playlist)
        document().record_append(item->path);
}

// Without playback there is nothing to insert into, and nothing to tell.
void PanelFileExplorer::command_insert()
{
    if (document().is_playing())
        document().record_insert_current();
}

// View switches

void PanelFileExplorer::command_show_folder()
{
    // The settings are copied, toggled and applied through the document, then the list is read
    // again to show or hide the folders.
    Settings settings = document().get_settings();
    settings.show_folders = !settings.show_folders;
    document().apply_settings(settings);
    refresh_file_list();
}

void PanelFileExplorer::command_record_operation()
{
    // This only flips the flag that record_submenu() reports.
    m_record_submenu = !m_record_submenu;
}
