// The setup run's message boxes, in the own package's language (captions
// "Error", "Confirm", "Attention", the "BtnText" button captions, "Charset").
// In a quiet run (/hide or hidden by default) no box appears: the box is traced
// and a question counts as answered No (Cancel).
#pragma once

#include <cstdint>
#include <string>

#include "packlauncher/setup/setup_context_win.h"

namespace pd {

void SetupErrorBox(const SetupContext& run, const std::string& text);
// True for Yes.
bool SetupAskYesNo(const SetupContext& run, const std::string& text);
// True for OK.
bool SetupAskOkCancel(const SetupContext& run, const std::string& text, const std::string& caption,
                      const std::string& buttons, int32_t charset);

// The language's button captions and charset.
std::string SetupButtonCaptions(const SetupContext& run);
int32_t SetupCharset(const SetupContext& run);

}  // namespace pd
