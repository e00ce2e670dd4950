/*
 * Keeps the set of files told of a save failure, remembering each at most once.
 */
#include "model/SaveFailures.h"

bool SaveFailures::note(const std::u16string& file)
{
    return m_told.insert(file).second;
}

void SaveFailures::clear(const std::u16string& file)
{
    m_told.erase(file);
}
