#include "portraitdesk/imaging/bitmap_file_save.h"

#include <gtest/gtest.h>
#include <wincodec.h>
#include <windows.h>

#include <cstring>

#include "portraitdesk/imaging/bmp_reader.h"
#include "portraitdesk/imaging/com_helpers_win.h"
#include "portraitdesk/imaging/pixel_recolor.h"
#include "win_imaging_support.h"

namespace pd {
namespace {

using testing::QuadrantBitmap;
using testing::ReadBytes;
using testing::ScratchFolder;

struct DecodedJpeg {
    UINT width = 0;
    UINT height = 0;
    double dpiX = 0;
    double dpiY = 0;
    std::vector<BYTE> bgr;  // rows from the top, 3 bytes per pixel, no padding

    PixelColor At(UINT row, UINT column) const {
        const BYTE* p = &bgr[(static_cast<size_t>(row) * width + column) * 3];
        return MakePixelColor(p[2], p[1], p[0]);
    }
};

// Decodes with the system's own JPEG decoder, independent of our encoder code.
bool DecodeJpeg(std::vector<uint8_t>& file, DecodedJpeg& out) {
    ComApartment apartment;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICBitmapSource> converted;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Put()))) ||
        FAILED(factory->CreateStream(stream.Put())) ||
        FAILED(stream->InitializeFromMemory(file.data(), static_cast<DWORD>(file.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.Put())) ||
        FAILED(decoder->GetFrame(0, frame.Put())) ||
        FAILED(frame->GetSize(&out.width, &out.height)) ||
        FAILED(frame->GetResolution(&out.dpiX, &out.dpiY)) ||
        FAILED(WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, frame.Get(), converted.Put()))) {
        return false;
    }
    out.bgr.resize(static_cast<size_t>(out.width) * out.height * 3);
    return SUCCEEDED(converted->CopyPixels(nullptr, out.width * 3,
                                           static_cast<UINT>(out.bgr.size()), out.bgr.data()));
}

// The density fields of the JFIF APP0 segment: units, x, y.
bool ReadJfifDensity(const std::vector<uint8_t>& file, int& units, int& x, int& y) {
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return false;
    size_t at = 2;
    while (at + 4 <= file.size() && file[at] == 0xFF && file[at + 1] != 0xDA) {
        const size_t length = (file[at + 2] << 8) | file[at + 3];
        if (file[at + 1] == 0xE0 && length >= 16 && at + 2 + length <= file.size() &&
            std::memcmp(&file[at + 4], "JFIF", 5) == 0) {
            units = file[at + 11];
            x = (file[at + 12] << 8) | file[at + 13];
            y = (file[at + 14] << 8) | file[at + 15];
            return true;
        }
        at += 2 + length;
    }
    return false;
}

TEST(SaveBitmapFile, JpegCarriesSizeColoursAndResolution) {
    ScratchFolder folder;
    struct Case {
        int32_t format;
        int32_t pelsPerMeter;
        int dpi;
    } cases[] = {{kFormatJpegEnteredName, 3782, 96}, {kFormatJpegFixedName, 11820, 300}};
    for (const Case& c : cases) {
        const std::string path = folder.File("Orrivex Usb.jpg");
        const BitmapRecord bitmap = QuadrantBitmap(64, 48, c.pelsPerMeter);
        ASSERT_EQ(SaveBitmapFile(path.c_str(), bitmap, c.format, 24, 10), kSaveOk);

        std::vector<uint8_t> file = ReadBytes(path);
        int units = 0, x = 0, y = 0;
        ASSERT_TRUE(ReadJfifDensity(file, units, x, y));
        EXPECT_EQ(units, 1);  // dots per inch
        EXPECT_EQ(x, c.dpi);
        EXPECT_EQ(y, c.dpi);

        DecodedJpeg decoded;
        ASSERT_TRUE(DecodeJpeg(file, decoded));
        EXPECT_EQ(decoded.width, 64u);
        EXPECT_EQ(decoded.height, 48u);
        EXPECT_NEAR(decoded.dpiX, c.dpi, 0.5);
        EXPECT_NEAR(decoded.dpiY, c.dpi, 0.5);
        // The middle of each quadrant, away from the block edges between colours.
        const UINT rows[] = {12, 12, 36, 36};
        const UINT columns[] = {16, 48, 16, 48};
        for (int q = 0; q < 4; ++q) {
            EXPECT_TRUE(testing::CloseColors(decoded.At(rows[q], columns[q]),
                                             testing::kQuadrantColors[q], 12))
                << std::hex << decoded.At(rows[q], columns[q]) << " quadrant " << q;
        }
        EXPECT_EQ(folder.Count(), 1u);
    }
}

bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(SaveBitmapFile, LargerFactorGivesSmallerJpeg) {
    if (RunningUnderWine()) {
        // Wine's JPEG encoder accepts the "ImageQuality" option but always
        // encodes at its own fixed quality.
        GTEST_SKIP() << "the encoder under Wine ignores ImageQuality";
    }
    ScratchFolder folder;
    std::mt19937 random(5);
    std::vector<uint8_t> noise(BitmapRecord::StrideFor(96) * 96);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    BitmapRecord bitmap;
    ASSERT_TRUE(bitmap.LoadDib({96, 96, 24, 3782, 3782}, noise.data(), noise.size()));
    const std::string fine = folder.File("fine.jpg");
    const std::string coarse = folder.File("coarse.jpg");
    ASSERT_EQ(SaveBitmapFile(fine.c_str(), bitmap, kFormatJpegFixedName, 24, 4), kSaveOk);
    ASSERT_EQ(SaveBitmapFile(coarse.c_str(), bitmap, kFormatJpegFixedName, 24, 90), kSaveOk);
    EXPECT_GT(ReadBytes(fine).size(), 2 * ReadBytes(coarse).size());
}

TEST(SaveBitmapFile, BmpIsOurWritersFile) {
    ScratchFolder folder;
    const std::string path = folder.File("Orrivex USB.BMP");
    const BitmapRecord bitmap = QuadrantBitmap(37, 21, 3782);
    ASSERT_EQ(SaveBitmapFile(path.c_str(), bitmap, kFormatBmp, 24, 0), kSaveOk);
    const std::vector<uint8_t> file = ReadBytes(path);
    BitmapRecord decoded;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), decoded));
    EXPECT_EQ(decoded.XPelsPerMeter(), 3782);
    EXPECT_EQ(TakeColorSnapshot(decoded).colors, TakeColorSnapshot(bitmap).colors);
}

TEST(SaveBitmapFile, FailedSaveLeavesNoFileAndKeepsAnOldOne) {
    ScratchFolder folder;
    const BitmapRecord bitmap = QuadrantBitmap(16, 16, 3782);
    for (const int32_t format : {kFormatBmp, kFormatJpegEnteredName}) {
        const std::string missing = folder.File("no such folder") + "\\card.jpg";
        EXPECT_EQ(SaveBitmapFile(missing.c_str(), bitmap, format, 24, 10), kSaveWriteFailed);
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "no such folder"));

        const std::string locked = folder.File("locked.jpg");
        testing::WriteBytes(locked, "old picture");
        ASSERT_TRUE(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_EQ(SaveBitmapFile(locked.c_str(), bitmap, format, 24, 10), kSaveWriteFailed);
        const std::vector<uint8_t> kept = ReadBytes(locked);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "old picture");
        EXPECT_EQ(folder.Count(), 1u);  // no temporary file left beside it
        SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(locked.c_str());
    }
}

TEST(SaveBitmapFile, RejectsWhatItCannotWrite) {
    ScratchFolder folder;
    const std::string path = folder.File("x.jpg");
    const BitmapRecord bitmap = QuadrantBitmap(8, 8, 3782);
    BitmapRecord freed = QuadrantBitmap(8, 8, 3782);
    freed.Free();
    EXPECT_EQ(SaveBitmapFile(path.c_str(), freed, kFormatJpegFixedName, 24, 10), kSaveNoPicture);
    EXPECT_EQ(SaveBitmapFile(path.c_str(), bitmap, 7, 24, 10), kSaveUnknownFormat);
    EXPECT_EQ(SaveBitmapFile(path.c_str(), bitmap, kFormatBmp, 8, 0), kSaveUnsupportedBits);
    EXPECT_EQ(SaveBitmapFile("", bitmap, kFormatBmp, 24, 0), kSaveNoFileName);
    EXPECT_EQ(SaveBitmapFile(nullptr, bitmap, kFormatBmp, 24, 0), kSaveNoFileName);
    EXPECT_EQ(folder.Count(), 0u);
}

}  // namespace
}  // namespace pd
