/*
 * Splits a path's text at its last "\" or "/", and a name at its last dot. With no such character
 * the whole text is the name and the folder is empty.
 */
#include "packlauncher/support/path_names.h"

namespace pd {

namespace {

size_t LastSlash(std::string_view path) { return path.find_last_of("\\/"); }

}  // namespace

std::string FileNameOf(std::string_view path) {
    const size_t slash = LastSlash(path);
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderOf(std::string_view path) {
    const size_t slash = LastSlash(path);
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string WithoutExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace pd
