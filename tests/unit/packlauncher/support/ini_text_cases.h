// The awkward cases of private-profile text, with what GetPrivateProfileStringA
// answered for each under Wine 8 (tests/win/packlauncher/support checks that answer again
// and the reader against it; tests/unit/packlauncher/support checks the reader alone).
//
// `wine` is Wine's answer, null when Wine gave the default (no such key). Where
// the reader answers otherwise on purpose, `reader` holds its answer (null: no
// such key) and `why` says why: it follows Windows where Windows is known to
// read the text otherwise than Wine.
#pragma once

#include <string_view>

namespace pd::ini_cases {

using namespace std::string_view_literals;

struct IniCase {
    const char* name;
    std::string_view text;  // may hold NUL bytes
    const char* section;
    const char* key;
    const char* wine;
    bool readerDiffers = false;
    const char* reader = nullptr;
    const char* why = nullptr;
};

inline constexpr const char* kMissing = nullptr;

// The reader's expected answer for a case.
inline const char* ReaderAnswer(const IniCase& c) { return c.readerDiffers ? c.reader : c.wine; }

inline const IniCase kIniCases[] = {
    {"plain", "[S]\r\nk=v\r\n"sv, "S", "k", "v"},
    {"names ignore ASCII case", "[NewSetup]\r\nVersionNew=2\r\n"sv, "newSETUP", "VERSIONnew", "2"},
    {"names asked for are trimmed", "[S]\r\nk=v\r\n"sv, "\t S\x1a", " \tk\x0b ", "v"},
    {"names and values in the file are trimmed", "  [ \tS ]  \r\n\t k \t=\t v  w \t\r\n"sv, "S",
     "k", "v  w"},
    {"VT, FF and Ctrl-Z are blanks", "[S]\r\n\x1ak\x1a=\x0b v\x0c\x1a\r\n"sv, "S", "k", "v"},
    {"other control bytes and 0xA0 are not", "[S]\r\nk=\x01v\xA0\r\n"sv, "S", "k", "\x01v\xA0"},
    {"non-ASCII letters compare exactly", "[\xC4]\r\nk=v\r\n"sv, "\xE4", "k", kMissing},
    {"non-ASCII names are found as written", "[\xC4]\r\nk=v\r\n"sv, "\xC4", "k", "v"},
    {"missing key", "[S]\r\nk=v\r\n"sv, "S", "x", kMissing},
    {"missing section", "[S]\r\nk=v\r\n"sv, "T", "k", kMissing},
    {"empty text", ""sv, "S", "k", kMissing},
    // Repeats.
    {"repeated key: the first counts", "[S]\r\nk=1\r\nK=2\r\n"sv, "S", "k", "1"},
    {"repeated section: the first counts", "[S]\r\na=1\r\n[T]\r\n[s]\r\nk=2\r\n"sv, "S", "a", "1"},
    {"repeated section: not merged", "[S]\r\na=1\r\n[T]\r\n[s]\r\nk=2\r\n"sv, "S", "k", kMissing},
    // Quotes.
    {"double quotes", "[S]\r\nk=\" v \"\r\n"sv, "S", "k", " v "},
    {"single quotes", "[S]\r\nk='v'\r\n"sv, "S", "k", "v"},
    {"quotes inside the blanks", "[S]\r\nk=  \"v\"  \r\n"sv, "S", "k", "v"},
    {"mismatched quotes stay", "[S]\r\nk=\"v'\r\n"sv, "S", "k", "\"v'"},
    {"an opening quote alone stays", "[S]\r\nk=\"v\r\n"sv, "S", "k", "\"v"},
    {"a lone quote stays", "[S]\r\nk=\"\r\n"sv, "S", "k", "\""},
    {"empty quotes", "[S]\r\nk=''\r\n"sv, "S", "k", ""},
    {"one pair only", "[S]\r\nk=\"\"v\"\"\r\n"sv, "S", "k", "\"v\""},
    {"inner quotes stay", "[S]\r\nk='a'b'\r\n"sv, "S", "k", "a'b"},
    // Byte-order mark and line ends.
    {"UTF-8 byte-order mark before the first header", "\xEF\xBB\xBF[S]\r\nk=v\r\n"sv, "S", "k", "v",
     true, kMissing,
     "Windows reads no byte-order mark in a private-profile file: the mark makes the first "
     "line no section header, so that section cannot be read (Wine skips the mark)"},
    {"UTF-8 byte-order mark on a line of its own", "\xEF\xBB\xBF\r\n[S]\r\nk=v\r\n"sv, "S", "k",
     "v"},
    {"CR-only line ends", "[S]\rk=v\rj=w\r"sv, "S", "j", "w"},
    {"LF-only line ends", "[S]\nk=v\nj=w\n"sv, "S", "j", "w"},
    {"mixed line ends, none at the end", "[S]\r\nk=v\nj=w\rm=x"sv, "S", "m", "x"},
    {"CR CR LF and blank lines", "\r\n\r\n[S]\r\r\n\r\nk=v\r\r\n"sv, "S", "k", "v"},
    {"FF ends no line", "[S]\x0ck=v\r\n"sv, "S", "k", kMissing},
    // Comments.
    {"comment line", "[S]\r\n;k=1\r\nk=2\r\n"sv, "S", "k", "2"},
    {"comment after blanks", "[S]\r\n  ;k=1\r\n"sv, "S", "k", kMissing},
    {"a comment line is a key named with its ';'", "[S]\r\n  ;k=1\r\n"sv, "S", ";k", "1"},
    {"';' after text is part of the value", "[S]\r\nk=v ; note\r\n"sv, "S", "k", "v ; note"},
    {"'#' starts no comment", "[S]\r\n#k=1\r\n"sv, "S", "#k", "1"},
    {"a commented header is no header", ";[S]\r\nk=1\r\n[S]\r\nk=2\r\n"sv, "S", "k", "2"},
    // Lines outside the rules.
    {"key before any section: section \"\"", "k=v\r\n[S]\r\n"sv, "", "k", "v"},
    {"key before any section: not in the next", "k=v\r\n[S]\r\n"sv, "S", "k", kMissing},
    {"\"[]\" comes after the implicit section \"\"", "[]\r\nk=v\r\n"sv, "", "k", kMissing},
    {"line without '='", "[S]\r\nk\r\n"sv, "S", "k", kMissing},
    {"line without '=' hides a later key", "[S]\r\nk\r\nk=2\r\n"sv, "S", "k", kMissing},
    {"empty value", "[S]\r\nk=\r\n"sv, "S", "k", ""},
    {"empty value of blanks", "[S]\r\nk = \t \r\n"sv, "S", "k", ""},
    {"empty key name", "[S]\r\n=v\r\n"sv, "S", "", "v"},
    {"'=' in the value", "[S]\r\nk=a=b\r\n"sv, "S", "k", "a=b"},
    {"blanks inside a key name count", "[S]\r\nmy key = v\r\n"sv, "S", "my  key", kMissing},
    {"text after a header is ignored", "[S] k=1\r\nk=v\r\n"sv, "S", "k", "v"},
    {"a header ends at its last ']'", "[S]]\r\nk=v\r\n"sv, "S]", "k", "v"},
    {"'[' without ']' is a key line", "[A]\r\n[S\r\nk=v\r\n"sv, "A", "k", "v"},
    {"a key may start with '['", "[S]\r\n[x=1\r\n"sv, "S", "[x", "1"},
    {"NUL ends a value", "[S]\r\nk=a\0b\r\nj=w\r\n"sv, "S", "k", "a"},
    {"NUL ends no line", "[S]\r\nk=a\0b\r\nj=w\r\n"sv, "S", "j", "w"},
};

}  // namespace pd::ini_cases
