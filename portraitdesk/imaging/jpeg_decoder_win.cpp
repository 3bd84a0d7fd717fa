#include "jpeg_decoder_win.h"

#include <wincodec.h>

#include <vector>

#include "com_helpers_win.h"

namespace pd {

bool DecodeJpeg(const uint8_t* data, size_t size, BitmapRecord& out) {
    if (data == nullptr || size == 0 || size > kMaxJpegBytes) return false;
    ComApartment apartment;
    if (!apartment.Usable()) return false;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Put())))) {
        return false;
    }
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.Put())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size)))) {
        return false;
    }
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, decoder.Put())) ||
        FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand))) {
        return false;
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Put()))) return false;
    UINT width = 0, height = 0;
    if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 ||
        width > kMaxDecodedSide || height > kMaxDecodedSide) {
        return false;
    }
    double dpiX = 0, dpiY = 0;
    if (FAILED(frame->GetResolution(&dpiX, &dpiY))) dpiX = dpiY = 0;
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.Put())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat24bppBGR,
                                     WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom))) {
        return false;
    }
    // Rows from the top, padded to 4 bytes as a DIB's.
    const UINT stride = (width * 3 + 3) & ~3u;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height);
    if (FAILED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.size()),
                                     pixels.data()))) {
        return false;
    }
    DibDescription dib;
    dib.width = static_cast<int32_t>(width);
    dib.height = -static_cast<int32_t>(height);
    dib.bitsPerPixel = 24;
    dib.xPelsPerMeter = static_cast<int32_t>(dpiX * 10000.0 / 254.0 + 0.5);
    dib.yPelsPerMeter = static_cast<int32_t>(dpiY * 10000.0 / 254.0 + 0.5);
    return out.LoadDib(dib, pixels.data(), pixels.size());
}

}  // namespace pd
