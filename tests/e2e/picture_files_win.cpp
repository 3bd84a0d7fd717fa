#include "picture_files_win.h"

// clang-format off
#include <windows.h>
#include <wincodec.h>
// clang-format on

namespace e2e {
namespace {

uint32_t Read16Be(const std::string& b, size_t at) {
    return (static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]);
}
uint32_t Read16Le(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}
int32_t Read32Le(const std::string& b, size_t at) {
    return static_cast<int32_t>(Read16Le(b, at) | (Read16Le(b, at + 2) << 16));
}

}  // namespace

std::optional<JpegFacts> ReadJpegFacts(const std::string& b) {
    if (b.size() < 4 || static_cast<uint8_t>(b[0]) != 0xFF || static_cast<uint8_t>(b[1]) != 0xD8) {
        return std::nullopt;
    }
    JpegFacts facts;
    bool haveSize = false;
    size_t at = 2;
    while (at + 4 <= b.size() && static_cast<uint8_t>(b[at]) == 0xFF) {
        const uint8_t marker = static_cast<uint8_t>(b[at + 1]);
        const size_t length = Read16Be(b, at + 2);
        if (at + 2 + length > b.size()) break;
        const size_t body = at + 4;
        if (marker == 0xE0 && length >= 16 && b.compare(body, 5, std::string("JFIF\0", 5)) == 0) {
            facts.densityUnits = static_cast<uint8_t>(b[body + 7]);
            facts.xDensity = static_cast<int>(Read16Be(b, body + 8));
            facts.yDensity = static_cast<int>(Read16Be(b, body + 10));
        }
        if ((marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && length >= 8) {
            facts.height = static_cast<int>(Read16Be(b, body + 1));
            facts.width = static_cast<int>(Read16Be(b, body + 3));
            haveSize = true;
        }
        if (marker == 0xDA) break;  // the picture data follows
        at += 2 + length;
    }
    if (!haveSize) return std::nullopt;
    return facts;
}

std::optional<BmpPicture> ReadBmp(const std::string& b) {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    const int32_t offset = Read32Le(b, 10);
    BmpPicture picture;
    picture.width = Read32Le(b, 18);
    const int32_t height = Read32Le(b, 22);
    if (Read16Le(b, 28) != 24 || picture.width <= 0 || height == 0) return std::nullopt;
    picture.height = height < 0 ? -height : height;
    picture.xPelsPerMeter = Read32Le(b, 38);
    picture.yPelsPerMeter = Read32Le(b, 42);
    const size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) & ~size_t{3};
    if (offset < 0 || static_cast<size_t>(offset) + stride * picture.height > b.size()) {
        return std::nullopt;
    }
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y) {
        const int fileRow = height > 0 ? picture.height - 1 - y : y;  // bottom-up rows
        const size_t row = offset + fileRow * stride;
        for (int x = 0; x < picture.width; ++x) {
            uint8_t* out = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            out[0] = static_cast<uint8_t>(b[row + x * 3 + 2]);
            out[1] = static_cast<uint8_t>(b[row + x * 3 + 1]);
            out[2] = static_cast<uint8_t>(b[row + x * 3 + 0]);
        }
    }
    return picture;
}

namespace {

// Releases a COM interface when it goes.
template <typename T>
struct ComRef {
    T* p = nullptr;
    ~ComRef() {
        if (p) p->Release();
    }
};

}  // namespace

std::optional<DecodedPicture> DecodeJpeg(const std::string& bytes) {
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::optional<DecodedPicture> result;
    {
        ComRef<IWICImagingFactory> factory;
        ComRef<IWICStream> stream;
        ComRef<IWICBitmapDecoder> decoder;
        ComRef<IWICBitmapFrameDecode> frame;
        ComRef<IWICBitmapSource> converted;
        UINT width = 0;
        UINT height = 0;
        if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_PPV_ARGS(&factory.p))) &&
            SUCCEEDED(factory.p->CreateStream(&stream.p)) &&
            SUCCEEDED(stream.p->InitializeFromMemory(
                reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                static_cast<DWORD>(bytes.size()))) &&
            SUCCEEDED(factory.p->CreateDecoderFromStream(
                stream.p, nullptr, WICDecodeMetadataCacheOnDemand, &decoder.p)) &&
            SUCCEEDED(decoder.p->GetFrame(0, &frame.p)) &&
            SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, frame.p, &converted.p)) &&
            SUCCEEDED(converted.p->GetSize(&width, &height)) && width > 0 && height > 0) {
            DecodedPicture picture;
            picture.width = static_cast<int>(width);
            picture.height = static_cast<int>(height);
            picture.bgr.resize(static_cast<size_t>(width) * height * 3);
            if (SUCCEEDED(converted.p->CopyPixels(nullptr, width * 3,
                                                  static_cast<UINT>(picture.bgr.size()),
                                                  picture.bgr.data()))) {
                result = std::move(picture);
            }
        }
    }
    if (SUCCEEDED(init)) CoUninitialize();
    return result;
}

}  // namespace e2e
