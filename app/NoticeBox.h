#pragma once

#include <functional>

class Document;

// The one way what the document has to tell (its notices) reaches the user:
// each in the program's message box (the settings skin's error form, its
// text on stderr too), worded by the language file, the notice's file and
// other name standing for "%src%" and "%dst%". Takes the document's notices
// and shows each in turn; before_first runs once before the first box.
// Whether there were any.
bool tell_notices(Document& document, const std::function<void()>& before_first = {});
