#pragma once

#include "liba/Nocopy.h"
#include "model/Notice.h"
#include "model/RangeMarkList.h"

#include <cstdint>
#include "model/SaveFailures.h"

#include <functional>
#include <string>

// The document's bookmarks: the marks of what plays or records, and the
// bookmark files it writes beside their audio files. A file there that did
// not read is kept aside, and a save that failed is told, once for a file
// until a save of its marks works again. Driven on the GUI thread.
class DocumentBookmarks : private liba::Nocopy {
public:
    // Queues what the user is to be told.
    using Tell = std::function<void(Notice)>;

    explicit DocumentBookmarks(Tell tell);

    // Of what plays or records.
    RangeMarkList& marks() { return m_marks; }

    // A new recording's start afresh.
    void clear() { m_marks = RangeMarkList(); }

    // What the bookmark file beside the audio file holds; the load gives way
    // to a termination signal.
    void load(const std::u16string& audio_file);
    // A mark at the position, saved at once (as save_marks).
    void add(std::int64_t position, const std::u16string& name, const std::u16string& audio_file,
        bool being_recorded);
    // Saves the marks of what plays or records beside its file; when they
    // cannot be saved they are read again from what the file holds, and
    // told. A file being recorded may come only with its first audio.
    void save_marks(const std::u16string& audio_file, bool being_recorded);
    // Marks edited apart from what plays (the bookmarks form), saved beside
    // their audio file; a save that failed is told each time.
    bool save_edited(const std::u16string& audio_file, const RangeMarkList& marks);

private:
    // Writes the marks beside the audio file, telling a file there that did
    // not read (kept aside); once written, its unsaved marks are no longer told.
    bool write_beside(const std::u16string& audio_file, const RangeMarkList& marks);
    void tell_unsaved(const std::u16string& audio_file);

    Tell m_tell;
    RangeMarkList m_marks;
    // Keyed by the audio file.
    SaveFailures m_failures;
};
