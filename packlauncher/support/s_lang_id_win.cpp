#include "packlauncher/support/s_lang_id_win.h"

#include <windows.h>

#include "packlauncher/support/s_lang_id.h"

namespace pd {

std::string UserLanguageName() {
    // The thread locale starts as the user's locale and the stub never changes
    // it, so it is asked afresh each time.
    const LANGID language = LANGIDFROMLCID(GetThreadLocale());
    return LanguageName(PRIMARYLANGID(language));
}

}  // namespace pd
