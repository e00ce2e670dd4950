#include "app/explorer/FilesFinder.h"

#include "app/explorer/ControlListFiles.h"
#include "liba/Path.h"
#include "platform/core/StagedFile.h"

bool FilesFinder::on_file(const std::u16string& path)
{
    // A copy on its way, or one a killed copy left, is not the file yet.
    if (platform::is_staged_file_name(liba::get_file_name(path)))
        return true;
    m_list.add_file(path, found_status());
    return true;
}

bool FilesFinder::on_folder(const std::u16string& path)
{
    m_list.add_folder(path, found_status());
    return true;
}
