// The stub's own runtime pieces, linked here as in the stub: the library's
// failures still arrive as exceptions with the library's message, the
// exceptions' bookkeeping holds through nested and rethrown exceptions, and
// zlib works with the stub's CRC in place of its own.
#include <gtest/gtest.h>
#include <zlib.h>

#include <exception>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(StubRuntime, LibraryFailuresAreExceptionsCarryingTheLibrarysMessage) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* message;  // a part of what() for the message-carrying ones
    };
    const std::string text = "abc";
    std::vector<int> numbers(2);
    const Case cases[] = {
        {"substr", [&] { (void)text.substr(5); }, "basic_string::substr: __pos (which is 5) > this->size() (which is 3)"},
        {"at", [&] { (void)numbers.at(7); }, "(which is 7) >= this->size() (which is 2)"},
        {"reserve", [] { std::string s; s.reserve(std::numeric_limits<size_t>::max()); }, "basic_string::_M_create"},
    };
    for (const Case& c : cases) {
        try {
            c.fail();
            ADD_FAILURE() << c.name << ": nothing thrown";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.name << ": " << error.what();
            // The library's own message classes (and their strings) stay out.
            EXPECT_EQ(dynamic_cast<const std::logic_error*>(&error), nullptr) << c.name;
        }
    }

    EXPECT_THROW(std::function<void()>{}(), std::bad_function_call);
    EXPECT_THROW((void)std::vector<char>(std::numeric_limits<ptrdiff_t>::max() / 2), std::exception);
}

struct CountsUncaught {
    int* seen;
    ~CountsUncaught() { *seen = std::uncaught_exceptions(); }
};

TEST(StubRuntime, NestedAndRethrownExceptionsAreTracked) {
    int uncaughtDuringUnwinding = -1;
    std::exception_ptr kept;
    try {
        CountsUncaught probe{&uncaughtDuringUnwinding};
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
        kept = std::current_exception();
        try {
            throw 42;
        } catch (int inner) {
            EXPECT_EQ(inner, 42);
        }
        // The outer exception is still the current one after the inner catch.
        try {
            throw;
        } catch (const std::bad_alloc&) {
            SUCCEED();
        }
    }
    EXPECT_EQ(uncaughtDuringUnwinding, 1);
    EXPECT_EQ(std::uncaught_exceptions(), 0);
    EXPECT_THROW(std::rethrow_exception(kept), std::bad_alloc);
}

TEST(StubRuntime, ZlibUsesTheStubsCrcForGzipStreams) {
    EXPECT_EQ(crc32(0, Z_NULL, 0), 0u);
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>("123456789"), 9), 0xCBF43926u);

    std::string plain;
    for (int i = 0; i < 5000; ++i) plain += "line " + std::to_string(i) + "\n";
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(plain.size())) + 64);
    z_stream out{};
    ASSERT_EQ(deflateInit2(&out, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    out.next_in = reinterpret_cast<Bytef*>(plain.data());
    out.avail_in = static_cast<uInt>(plain.size());
    out.next_out = packed.data();
    out.avail_out = static_cast<uInt>(packed.size());
    ASSERT_EQ(deflate(&out, Z_FINISH), Z_STREAM_END);
    packed.resize(out.total_out);
    deflateEnd(&out);

    auto inflateAll = [&plain](std::vector<Bytef> gzip) {
        std::string back(plain.size(), '\0');
        z_stream in{};
        if (inflateInit2(&in, 15 + 16) != Z_OK) return Z_STREAM_ERROR;
        in.next_in = gzip.data();
        in.avail_in = static_cast<uInt>(gzip.size());
        in.next_out = reinterpret_cast<Bytef*>(back.data());
        in.avail_out = static_cast<uInt>(back.size());
        const int result = inflate(&in, Z_FINISH);
        inflateEnd(&in);
        return result == Z_STREAM_END && back != plain ? Z_DATA_ERROR : result;
    };
    EXPECT_EQ(inflateAll(packed), Z_STREAM_END);
    // The gzip trailer's CRC is checked: a changed CRC is refused.
    std::vector<Bytef> damaged = packed;
    damaged[damaged.size() - 8] ^= 0x01;
    EXPECT_EQ(inflateAll(damaged), Z_DATA_ERROR);
}

}  // namespace
