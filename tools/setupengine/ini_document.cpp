#include "tools/setupengine/ini_document.h"

namespace pd::engine {

IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument doc;
    doc.text_ = IniText(text);
    return doc;
}

const std::vector<IniEntry>* IniDocument::Section(std::string_view name) const {
    return text_.Section(name);
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view key) const {
    return text_.Value(section, key);
}

}  // namespace pd::engine
