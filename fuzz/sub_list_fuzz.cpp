// Fuzz entry: a separated list as package headers, language tables and
// downloaded settings bring it. The first line is a key to look up (at most 64
// characters are used: a search costs list length times key length), the rest
// the list. Every element read back joins into a list with the same elements.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_text.h"
#include "packlauncher/support/sub.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pd;
    fuzz::FuzzText input(data, size);
    // Keys are the program's own short names.
    const std::string_view key = input.Line().substr(0, 64);
    const std::string_view list = input.Rest();

    const int32_t count = SUB::Count(list);
    FUZZ_CHECK(count >= 0);
    // Whatever the default, an element that is there comes back as it is, and
    // one that is not comes back as the default.
    std::vector<std::string> items;
    for (int32_t i = 0; i < count && i < 200; ++i) {
        items.push_back(SUB::Item(list, i, "a"));
        FUZZ_CHECK(SUB::Item(list, i, "b") == items.back());
        FUZZ_CHECK(items.back().find(list.front()) == std::string::npos);
        (void)SUB::ItemInt(list, i, -7);
    }
    for (const int32_t absent : {count, -2}) {
        FUZZ_CHECK(SUB::Item(list, absent, "a") == "a" && SUB::Item(list, absent, "b") == "b");
    }
    if (count > 0) {
        FUZZ_CHECK(SUB::Item(list, -1) == SUB::Item(list, count - 1));
        if (count <= 200) {
            const std::string joined = SUB::Join(items, list.front());
            FUZZ_CHECK(SUB::Count(joined) == count);
            FUZZ_CHECK(joined == list);
        }
    }

    std::string value;
    const bool found = SUB::FindValue(list, key, &value);
    FUZZ_CHECK(SUB::FindValue(list, key, nullptr) == found);
    FUZZ_CHECK(count > 0 || !found);
    for (const char* fallback : {"a", "b"}) {
        FUZZ_CHECK(SUB::Value(list, key, "e", fallback) ==
                   (!found ? fallback : value.empty() ? "e" : value));
    }
    (void)SUB::ValueInt(list, key, -7);

    const std::string trimmed = SUB::Trim(list);
    FUZZ_CHECK(trimmed.size() <= list.size());
    FUZZ_CHECK(SUB::Trim(trimmed) == trimmed);
    FUZZ_CHECK(SUB::SameText(list, list));
    const size_t at = SUB::FindNoCase(list, key);
    FUZZ_CHECK(at == std::string::npos || SUB::SameText(list.substr(at, key.size()), key));
    if (!key.empty()) {
        const std::string replaced = SUB::ReplaceAll(list, key, "");
        FUZZ_CHECK(replaced.size() <= list.size());
    }
    (void)SUB::ToInt64(key, -7);
    return 0;
}
