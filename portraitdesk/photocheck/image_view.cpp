#include "portraitdesk/photocheck/image_view.h"

namespace pd {

ImageView BottomUpBgrView(const uint8_t* pixels, size_t bytes, int32_t width, int32_t height) {
    ImageView view;
    view.pixels = pixels;
    view.bytes = bytes;
    view.width = width;
    view.height = height;
    view.stride = width > 0 ? (static_cast<size_t>(width) * 3 + 3) / 4 * 4 : 0;
    view.bytesPerPixel = 3;
    view.bottomUp = true;
    return view;
}

}  // namespace pd
