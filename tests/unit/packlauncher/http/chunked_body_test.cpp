// The body of a download read in large pieces but handed on chunk by chunk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "packlauncher/http/inet_http.h"

namespace pd {
namespace {

constexpr uint32_t kFast = 1000000;  // bytes per millisecond: reads take no time

// A body of `size` distinct-looking bytes on a fake clock. A read waits for
// the bytes asked for (fewer only at the end or at the failure point) and takes
// count / rate ms; reads that start at `slowFrom` or later go at `slowRate`. A
// read that starts at `failAt` fails.
class FakeBody : public BodySource {
public:
    explicit FakeBody(size_t size, uint32_t rate = kFast) : rate_(rate), slowRate_(rate) {
        for (size_t i = 0; i < size; ++i) bytes_.push_back(static_cast<char>(i * 7 + (i >> 9)));
    }
    FakeBody& SlowFrom(size_t position, uint32_t rate) {
        slowFrom_ = position;
        slowRate_ = rate;
        return *this;
    }
    FakeBody& FailAt(size_t position) {
        failAt_ = position;
        return *this;
    }

    bool Read(char* buffer, uint32_t size, uint32_t& count) override {
        requests.push_back(size);
        starts.push_back(position_);
        if (position_ == failAt_) return false;
        const size_t end = std::min({position_ + size, bytes_.size(), failAt_});
        count = static_cast<uint32_t>(end - position_);
        std::memcpy(buffer, bytes_.data() + position_, count);
        clock_ += count / (position_ >= slowFrom_ ? slowRate_ : rate_);
        position_ = end;
        return true;
    }
    uint32_t TickMs() override { return clock_; }

    const std::string& bytes() const { return bytes_; }
    std::vector<uint32_t> requests;  // the size of each read
    std::vector<size_t> starts;      // where each read started

private:
    std::string bytes_;
    size_t position_ = 0;
    uint32_t clock_ = 0;
    uint32_t rate_;
    uint32_t slowRate_;
    size_t slowFrom_ = std::string::npos;
    size_t failAt_ = std::string::npos;
};

// Every chunk the reader hands on, until it stops; `last` gets the final step.
std::vector<std::string> DrainChunks(ChunkedBodyReader& reader, ChunkedBodyReader::Step& last) {
    std::vector<std::string> chunks;
    std::string_view bytes;
    while ((last = reader.Next(bytes)) == ChunkedBodyReader::Step::kChunk) {
        chunks.emplace_back(bytes);
    }
    return chunks;
}

std::string Joined(const std::vector<std::string>& chunks) {
    std::string all;
    for (const std::string& chunk : chunks) all += chunk;
    return all;
}

TEST(ChunkedBodyReader, HandsOnWholeChunksAndTheRestLast) {
    struct Case {
        size_t size;
        uint32_t chunk;
        uint32_t rate;
        uint32_t buffer;
    };
    const Case cases[] = {
        {50000, 5000, kFast, kReadBufferBytes},
        {50003, 5000, kFast, 16384},               // a buffer that leaves bytes over
        {1000000, 8192, kFast, kReadBufferBytes},  // many chunks per read
        {20000, 2000, 10, kReadBufferBytes},       // a slow server
        {7, 1, kFast, 4},                          // one-byte chunks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, chunk " << c.chunk);
        FakeBody body(c.size, c.rate);
        ChunkedBodyReader reader(body, c.chunk, c.buffer);
        ChunkedBodyReader::Step last;
        const std::vector<std::string> chunks = DrainChunks(reader, last);

        EXPECT_EQ(last, ChunkedBodyReader::Step::kEnd);
        EXPECT_TRUE(Joined(chunks) == body.bytes());
        ASSERT_EQ(chunks.size(), (c.size + c.chunk - 1) / c.chunk);
        for (size_t i = 0; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i].size(), c.chunk) << i;
        EXPECT_EQ(chunks.back().size(), c.size - (chunks.size() - 1) * c.chunk);
        for (uint32_t request : body.requests) EXPECT_LE(request, c.buffer);
    }
}

TEST(ChunkedBodyReader, FastReadsGrowFromOneChunkToTheBuffer) {
    FakeBody body(1000000);
    ChunkedBodyReader reader(body, 8192, 262144);
    ChunkedBodyReader::Step last;
    DrainChunks(reader, last);
    const std::vector<uint32_t> growing = {8192, 16384, 32768, 65536, 131072, 262144};
    ASSERT_GT(body.requests.size(), growing.size());
    EXPECT_EQ(std::vector<uint32_t>(body.requests.begin(), body.requests.begin() + 6), growing);
}

// A read keeps the window messages waiting: once the transfer slows down to
// 100 bytes per ms, the reads go back to one chunk (82 ms) at a time.
TEST(ChunkedBodyReader, ReadsShrinkToAChunkWhenTheTransferSlowsDown) {
    FakeBody body(2000000);
    body.SlowFrom(1000000, 100);
    ChunkedBodyReader reader(body, 8192, 262144);
    ChunkedBodyReader::Step last;
    DrainChunks(reader, last);

    const size_t firstSlow = std::find_if(body.starts.begin(), body.starts.end(),
                                          [](size_t at) { return at >= 1000000; }) -
                             body.starts.begin();
    ASSERT_LT(firstSlow + 2, body.requests.size());
    EXPECT_EQ(body.requests[firstSlow], 262144u);  // still at full size
    for (size_t i = firstSlow + 1; i < body.requests.size(); ++i) {
        EXPECT_EQ(body.requests[i], 8192u) << i;
    }
}

TEST(ChunkedBodyReader, BytesBeforeAFailureComeOutThenTheFailureStays) {
    FakeBody body(10000);
    body.FailAt(6000);
    ChunkedBodyReader reader(body, 4000, kReadBufferBytes);
    ChunkedBodyReader::Step last;
    const std::vector<std::string> chunks = DrainChunks(reader, last);

    EXPECT_EQ(last, ChunkedBodyReader::Step::kFailed);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[1].size(), 2000u);
    EXPECT_TRUE(Joined(chunks) == body.bytes().substr(0, 6000));

    const size_t reads = body.requests.size();
    std::string_view bytes;
    EXPECT_EQ(reader.Next(bytes), ChunkedBodyReader::Step::kFailed);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(body.requests.size(), reads);  // the source is not asked again
}

}  // namespace
}  // namespace pd
