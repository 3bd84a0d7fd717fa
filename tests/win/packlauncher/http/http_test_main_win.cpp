// The download tests take the test server's port as their one argument (after
// GoogleTest's own flags).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "http_test_support_win.h"

namespace pd::test {

std::string g_serverPort;

std::string ServerUrl(const std::string& path) { return "http://127.0.0.1:" + g_serverPort + path; }

}  // namespace pd::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [gtest flags] PORT\n", argv[0]);
        return 2;
    }
    pd::test::g_serverPort = argv[1];
    return RUN_ALL_TESTS();
}
