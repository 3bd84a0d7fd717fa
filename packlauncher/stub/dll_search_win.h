// The stub's first step: the search for libraries loaded by name is restricted
// to the system folder before anything else runs, so that a library of a
// system name beside a downloaded setup file (a browser's downloads folder,
// the temporary folder) is never loaded.
#pragma once

namespace pd {

// Restricts the search for libraries loaded by name to the system folder and
// loads from there, by full path, the libraries that Windows' own libraries
// load later by bare name (the theme library among them), so that those later
// loads find them already there. Systems without the default-directories
// function (Windows 7 before KB2533623) lose the current folder from the
// search and get the libraries the stub itself loads by name (internet, rich
// text, shell) loaded from the system folder at once as well.
void RestrictDllSearch();

}  // namespace pd
