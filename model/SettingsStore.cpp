#include "model/SettingsStore.h"

#include "liba/Path.h"
#include "model/DamagedSettings.h"
#include "os/FileInfo.h"
#include "os/PathMacros.h"
#include "platform/core/StagedFile.h"

#include <utility>

SettingsStore::SettingsStore(Tell tell)
    : m_tell(std::move(tell))
{
}

void SettingsStore::load(Settings& settings)
{
    const std::u16string path = Settings::file_path();
    // What a write killed in an earlier run left goes at start, wherever it lies.
    platform::remove_stale_staged_files();
    // Kept aside before the defaults that replace it could be saved over it.
    const std::u16string kept = keep_damaged_settings(path);
    if (settings.load(path))
        m_held = settings;
    if (!kept.empty()) {
        m_tell({ Notice::Kind::settings_kept_aside, kept, {} });
        save(settings);
    }
}

bool SettingsStore::save(const Settings& settings)
{
    const std::u16string path = Settings::file_path();
    // A file removed behind the program's back is written again.
    if (m_held && m_held->stores_same(settings) && os::FileInfo(path).exists())
        return true;
    if (settings.save(path)) {
        m_held = settings;
        m_failures.clear(path);
        return true;
    }
    m_held.reset();
    if (m_failures.note(path))
        m_tell({ Notice::Kind::settings_unsaved, os::expand_path_macros(path), {} });
    return false;
}
