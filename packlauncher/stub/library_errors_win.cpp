// The standard library's throw helpers, as the stub defines them. The library's
// own helpers throw std::logic_error and its kin, whose copy-on-write message
// strings bring a second string implementation of about 40 KB into the program.
// These throw the same failures as exceptions derived from std::exception that
// carry the library's message; every catch in the stub takes std::exception or
// anything, so each failure is still caught and traced where it was before.
#include <cstdarg>
#include <cstddef>
#include <exception>
#include <new>
#include <typeinfo>

namespace {

class LibraryError final : public std::exception {
public:
    explicit LibraryError(const char* text) noexcept { Append(text); }

    // The library's messages use "%s" and "%zu" only; anything else is kept
    // as it stands.
    LibraryError(const char* format, va_list arguments) noexcept {
        for (const char* c = format; *c != '\0' && used_ < kLimit; ++c) {
            if (c[0] == '%' && c[1] == 's') {
                Append(va_arg(arguments, const char*));
                ++c;
            } else if (c[0] == '%' && c[1] == 'z' && c[2] == 'u') {
                AppendNumber(va_arg(arguments, size_t));
                c += 2;
            } else {
                text_[used_++] = *c;
            }
        }
        text_[used_] = '\0';
    }

    const char* what() const noexcept override { return text_; }

private:
    static constexpr size_t kLimit = 255;

    void Append(const char* text) noexcept {
        while (text != nullptr && *text != '\0' && used_ < kLimit) text_[used_++] = *text++;
        text_[used_] = '\0';
    }

    void AppendNumber(size_t value) noexcept {
        char digits[24];
        size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0 && used_ < kLimit) text_[used_++] = digits[--count];
    }

    char text_[kLimit + 1] = {};
    size_t used_ = 0;
};

}  // namespace

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_logic_error(const char* text) { throw LibraryError(text); }
void __throw_domain_error(const char* text) { throw LibraryError(text); }
void __throw_invalid_argument(const char* text) { throw LibraryError(text); }
void __throw_length_error(const char* text) { throw LibraryError(text); }
void __throw_out_of_range(const char* text) { throw LibraryError(text); }
void __throw_runtime_error(const char* text) { throw LibraryError(text); }
void __throw_range_error(const char* text) { throw LibraryError(text); }
void __throw_overflow_error(const char* text) { throw LibraryError(text); }
void __throw_underflow_error(const char* text) { throw LibraryError(text); }

void __throw_out_of_range_fmt(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const LibraryError error(format, arguments);
    va_end(arguments);
    throw error;
}

}  // namespace std
