#pragma once

#include "model/Notice.h"

class Document;

// The one place where what the document has to tell becomes a box: each
// notice in the program's message box (the settings skin's error form, its
// text on stderr too), worded by the language file, the notice's file and
// other name standing for "%src%" and "%dst%".
void show_notice(const Notice& notice);

// Takes the document's notices and shows each in turn; whether there were any.
bool tell_notices(Document& document);
