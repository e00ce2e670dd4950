#pragma once

#include "liba/Nocopy.h"
#include "model/Notice.h"
#include "model/SaveFailures.h"
#include "model/Settings.h"

#include <functional>
#include <optional>

// The settings file (Settings::file_path): read as the document starts and
// written after a change, only when it would hold something else than it
// does, so a start or a step that changes nothing writes nothing. Driven on
// the GUI thread.
class SettingsStore : private liba::Nocopy {
public:
    // Queues what the user is to be told.
    using Tell = std::function<void(Notice)>;

    explicit SettingsStore(Tell tell);

    // Reads the file over the settings. What a save killed in an earlier run
    // left beside it goes first; a file that does not read as settings is
    // kept aside (told) before the defaults are written in its place.
    void load(Settings& settings);
    // Writes the settings unless the file holds them already (and is still there). A file that
    // cannot be written (a full disk, a folder in its place) is told once,
    // until a save succeeds again; false then.
    bool save(const Settings& settings);

private:
    Tell m_tell;
    // What the file holds, once read or written; unknown until then.
    std::optional<Settings> m_held;
    SaveFailures m_failures;
};
