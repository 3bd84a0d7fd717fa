// One reader of private-profile text (INI): the text is parsed once into
// sections, keys and values, and read the way Windows' GetPrivateProfileStringA
// reads a file:
//
//   - A line ends at CR LF, at a lone LF or at a lone CR (not at FF, nor at a
//     NUL byte). Lines are trimmed of blanks (space, tab, LF, VT, FF, CR and
//     Ctrl-Z, 0x1A); empty lines are skipped.
//   - A line that starts with "[" and holds a "]" starts a section named by
//     what lies between the "[" and its last "]", trimmed; the rest of the line
//     is ignored. A "[" without a "]" is a key line.
//   - Any other line is a key: the name before the first "=", the value after
//     it, both trimmed. A line without "=" is a key without a value: asking for
//     it gives nothing, also when the same key follows with a value. A line
//     starting with ";" is a comment, stored as a key whose name starts with ";"
//     (a section listing marks it); a ";" after other text is part of the value.
//   - Keys before the first header belong to a section named "", which comes
//     before any "[]" section.
//   - Names compare ignoring ASCII case (other bytes exactly); the names asked
//     for are trimmed of blanks too.
//   - Only the first section of a name is read, later ones are not merged; in
//     it the first key of a name counts.
//   - A value is given without one pair of enclosing quotes: when it has two
//     bytes or more, starts with ' or " and ends with the same byte. A NUL byte
//     ends it.
//   - A UTF-8 byte-order mark is part of the first line, as Windows reads it: a
//     section header right after the mark is no header. (Wine skips the mark;
//     tests/unit/packlauncher/support/ini_text_cases.h lists where the two differ.)
//   - Texts are ANSI bytes: a UTF-16 file, which Windows reads after its mark
//     FF FE, gives nothing here (packbuilder writes ANSI).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

struct IniEntry {
    std::string key;
    std::string value;  // as written, trimmed (quotes kept)
    bool hasValue = true;

    bool IsComment() const { return !key.empty() && key.front() == ';'; }
};

class IniText {
public:
    IniText();
    explicit IniText(std::string_view text);

    // The value as GetPrivateProfileStringA gives it; nothing for a missing
    // section or key and for a key without "=".
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // The value, or `fallback` when there is none.
    std::string Text(std::string_view section, std::string_view key,
                     std::string_view fallback = {}) const;

    // The key lines of the first section of that name, in file order, comment
    // lines included; null when the text has no such section.
    const std::vector<IniEntry>* Section(std::string_view name) const;

private:
    // The first section of each name: later ones of the same name are not
    // kept. Names are folded once, when the text is parsed, so that a lookup
    // compares prepared names only.
    struct NamedSection {
        std::string foldedName;
        std::vector<IniEntry> entries;
        std::vector<std::string> foldedKeys;  // one for each entry
    };
    const NamedSection* Find(std::string_view name) const;

    std::vector<NamedSection> sections_;
};

// One line of a text and the offset where it starts; `text` excludes its end.
struct IniLine {
    size_t start;
    std::string_view text;
};

// The line of `text` that starts at `*pos`, as the reader splits lines (at CR
// LF, LF or CR; empty lines too); `*pos` moves on to the next line. False at
// the end of the text.
bool NextIniLine(std::string_view text, size_t* pos, IniLine* line);

// `text` without the reader's blanks at its ends.
std::string_view IniTrim(std::string_view text);

// The name of a section header line (trimmed); false for any other line.
bool IniSectionHeader(std::string_view line, std::string* name);

}  // namespace pd
