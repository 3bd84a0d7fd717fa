#include "jpeg_encoder_win.h"

#include <wincodec.h>

#include <algorithm>
#include <cstring>

#include "bitmap_file_save.h"
#include "com_helpers_win.h"

namespace pd {

namespace {

bool SetQuality(IPropertyBag2* options, int32_t qualityPercent) {
    PROPBAG2 option{};
    wchar_t name[] = L"ImageQuality";
    option.pstrName = name;
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_R4;
    value.fltVal = static_cast<float>(std::clamp<int32_t>(qualityPercent, 1, 100)) / 100.0f;
    return SUCCEEDED(options->Write(1, &option, &value));
}

bool WriteFrame(IWICBitmapFrameEncode* frame, const BitmapRecord& bitmap) {
    if (FAILED(frame->SetSize(static_cast<UINT>(bitmap.Width()),
                              static_cast<UINT>(bitmap.Height())))) {
        return false;
    }
    if (FAILED(frame->SetResolution(DpiFromPelsPerMeter(bitmap.XPelsPerMeter()),
                                    DpiFromPelsPerMeter(bitmap.YPelsPerMeter())))) {
        return false;
    }
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (FAILED(frame->SetPixelFormat(&format)) ||
        !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        return false;
    }
    // The encoder takes rows from the top; ours are stored bottom-up.
    const UINT stride = static_cast<UINT>(bitmap.Stride());
    for (int32_t row = 0; row < bitmap.Height(); ++row) {
        BYTE* line = const_cast<BYTE*>(bitmap.RowFromTop(row));
        if (FAILED(frame->WritePixels(1, stride, stride, line))) return false;
    }
    return SUCCEEDED(frame->Commit());
}

bool CopyStream(IStream* stream, std::vector<uint8_t>& out) {
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return false;
    HGLOBAL memory = nullptr;
    if (FAILED(GetHGlobalFromStream(stream, &memory))) return false;
    const void* bytes = GlobalLock(memory);
    if (bytes == nullptr) return false;
    const size_t size = static_cast<size_t>(stat.cbSize.QuadPart);
    out.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    GlobalUnlock(memory);
    return true;
}

}  // namespace

bool EncodeJpeg(const BitmapRecord& bitmap, int32_t qualityPercent, std::vector<uint8_t>& out) {
    out.clear();
    if (!bitmap.IsAllocated()) return false;
    ComApartment apartment;
    if (!apartment.Usable()) return false;

    // The first factory: present on every Windows version the station runs on.
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Put())))) {
        return false;
    }
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()))) return false;
    ComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.Put())) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache))) {
        return false;
    }
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    if (FAILED(encoder->CreateNewFrame(frame.Put(), options.Put()))) return false;
    if (!SetQuality(options.Get(), qualityPercent) || FAILED(frame->Initialize(options.Get()))) {
        return false;
    }
    if (!WriteFrame(frame.Get(), bitmap) || FAILED(encoder->Commit())) return false;
    return CopyStream(stream.Get(), out);
}

}  // namespace pd
