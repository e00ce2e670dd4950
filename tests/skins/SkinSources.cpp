/*
 * Finds the default skins' sources, parses each one and pairs it with the compiled skin that the
 * build puts in the program folder, so suites can compare what a source names with what its
 * compiled file holds. default_skins looks one level deep: each subfolder of ORVANTA_SKIN_SOURCES,
 * and each file in it that ends in ".skin.xml". It returns the entries sorted by source path.
 */
#include "tests/skins/SkinSources.h"

#include "tests/support/BuildPath.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace test {

std::string program_folder()
{
    return ORVANTA_PROGRAM_DIR;
}

std::vector<DefaultSkin> default_skins()
{
    namespace fs = std::filesystem;
    std::vector<DefaultSkin> skins;
    for (const auto& folder : fs::directory_iterator(ORVANTA_SKIN_SOURCES)) {
        if (!folder.is_directory())
            continue;
        for (const auto& file : fs::directory_iterator(folder.path())) {
            const std::string name = file.path().filename().string();
            const std::string suffix = ".skin.xml";
            // The "<=" skips a file named only ".skin.xml", which would leave an empty skin name.
            if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            DefaultSkin entry;
            entry.source = file.path().string();
            // Drops the trailing ".xml": "Dark.skin.xml" in folder "Blue" maps to <program
            // folder>/skins/Blue/Dark.skin.
            entry.compiled = program_folder() + "/skins/" + folder.path().filename().string() + "/"
                + name.substr(0, name.size() - 4);
            skinc::ParseResult parsed = skinc::parse_skin(read_file(entry.source), folder.path().string());
            // A parse error fails the test, but the entry is still kept with whatever skin the
            // parse returned.
            EXPECT_EQ(parsed.error, "") << entry.source;
            entry.skin = std::move(parsed.skin);
            skins.push_back(std::move(entry));
        }
    }
    // directory_iterator gives no fixed order, so sorting keeps results and failure messages the
    // same on every run.
    std::sort(skins.begin(), skins.end(), [](const auto& a, const auto& b) { return a.source < b.source; });
    return skins;
}

}
