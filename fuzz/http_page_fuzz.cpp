// Fuzz entry: what a web server sends back. The first line is the address the
// download used (its names are taken apart as a download does), the rest is
// the body checked for an HTML error page and described for the message box.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_text.h"
#include "packlauncher/http/comm_utils.h"
#include "packlauncher/http/inet_http.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pd;
    fuzz::FuzzText input(data, size);
    const bool mentionIis = (input.Byte() & 1) != 0;
    const std::string_view url = input.Line();
    const std::string_view body = input.Rest();

    const bool page = LooksLikeHttpErrorPage(body);
    FUZZ_CHECK(IsHttpErrorPage("", body) == page);
    // Only the first bytes count.
    FUZZ_CHECK(LooksLikeHttpErrorPage(body.substr(0, kErrorPageProbeBytes)) == page);
    const std::string text = DescribeHttpErrorPage("", body, url, mentionIis, "no page");
    FUZZ_CHECK(page || text == "no page");

    const std::string name = DownloadDisplayName(url);
    FUZZ_CHECK(name.find('/') == std::string::npos && name.find('\\') == std::string::npos);
    const std::string withScheme = WithHttpScheme(url);
    FUZZ_CHECK(withScheme.size() >= url.size());
    const HostAndObject parts = SplitHostAndObject(url);
    FUZZ_CHECK(!parts.object.empty() && parts.object[0] == '/');
    FUZZ_CHECK(parts.host.find('/') == std::string::npos);
    const uint32_t announced = static_cast<uint32_t>(body.size()) * 977u;
    const uint32_t chunk = DownloadChunkSize(announced);
    FUZZ_CHECK(chunk >= 1 && chunk <= kMaxChunkBytes);
    const std::string partial = PartialFileName(name, announced, 0x5A8C6000);
    FUZZ_CHECK(IsPartialFileOf(name, partial));
    (void)IsPartialFileOf(name, body.substr(0, 260));
    return 0;
}
