// Matching wanted files against listed processes, and the window record's filters.
#include "packlauncher/process/process_match.h"

#include <gtest/gtest.h>

#include <vector>

#include "packlauncher/process/process_viewer.h"

namespace pd {
namespace {

// An entry matches when its name equals the wanted long path, or its short form equals the wanted
// short form, ignoring case. Case 2 shows that a name is never compared with the wanted short
// form. An entry with both fields empty matches nothing.
TEST(ProcessMatchTest, NameOrShortFormMatchesIgnoringCase) {
    const WantedFile wanted{"C:\\Program Files\\Kelvara\\Station.exe",
                            "C:\\PROGRA~1\\Kelvara\\Station.exe"};
    struct Case {
        ProcessEntry entry;
        bool matches;
    };
    const Case cases[] = {
        {{1, "c:\\program files\\kelvara\\STATION.EXE", ""}, true},
        {{2, "C:\\PROGRA~1\\Kelvara\\Station.exe", ""}, false},  // a name is not a short form
        {{3, "C:\\Other\\Station.exe", "C:\\PROGRA~1\\KELVARA\\STATION.EXE"}, true},
        {{4, "C:\\Other\\Station.exe", "C:\\Other\\Station.exe"}, false},
        {{5, "", ""}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntryMatches(c.entry, wanted), c.matches) << c.entry.processId;
    }
}

// Both short forms are empty and the names differ. The result is false, so two empty short forms
// do not count as a match.
TEST(ProcessMatchTest, UnavailableShortFormsNeverMatch) {
    const ProcessEntry entry{7, "a.exe", ""};
    EXPECT_FALSE(EntryMatches(entry, WantedFile{"b.exe", ""}));
}

// Entries 10 and 12 both match because case is ignored. First and last are taken in list order,
// and no match at all gives process id 0.
TEST(ProcessMatchTest, FirstAndLastMatchFollowListOrder) {
    const std::vector<ProcessEntry> entries = {
        {10, "a.exe", ""}, {11, "b.exe", ""}, {12, "A.EXE", ""}};
    const WantedFile wanted{"a.exe", ""};
    EXPECT_EQ(FirstMatchingProcess(entries, wanted), 10u);
    EXPECT_EQ(LastMatchingProcess(entries, wanted), 12u);
    EXPECT_EQ(FirstMatchingProcess(entries, WantedFile{"c.exe", ""}), 0u);
}

// The name is the text after the last backslash, forward slash or drive colon. A path that ends in
// a separator gives an empty name.
TEST(ProcessMatchTest, FileNameOfPath) {
    EXPECT_EQ(FileNameOfPath("C:\\a b\\c.exe"), "c.exe");
    EXPECT_EQ(FileNameOfPath("C:c.exe"), "c.exe");
    EXPECT_EQ(FileNameOfPath("dir/c.exe"), "c.exe");
    EXPECT_EQ(FileNameOfPath("c.exe"), "c.exe");
    EXPECT_EQ(FileNameOfPath("C:\\dir\\"), "");
}

// A default record keeps any window. With allWindows cleared, a window whose third argument is
// false is dropped. A nonzero processId drops other processes. A nonempty executableName compares
// it with the path's file name ignoring case, so an empty path is dropped.
TEST(ProcessViewerTest, RecordKeepsWindowsByItsFilters) {
    TProcessData data;
    EXPECT_TRUE(data.Keeps(5, "", false));  // all windows, no filter

    data.allWindows = false;
    EXPECT_FALSE(data.Keeps(5, "C:\\x\\a.exe", false));
    EXPECT_TRUE(data.Keeps(5, "C:\\x\\a.exe", true));

    data.allWindows = true;
    data.processId = 5;
    EXPECT_FALSE(data.Keeps(6, "C:\\x\\a.exe", true));

    data.processId = 0;
    data.executableName = "A.EXE";
    EXPECT_TRUE(data.Keeps(6, "C:\\x\\a.exe", true));
    EXPECT_FALSE(data.Keeps(6, "C:\\x\\b.exe", true));
    EXPECT_FALSE(data.Keeps(6, "", true));
}

}  // namespace
}  // namespace pd
