// The six calls of the camera library VCIORX2.dll. The library holds the one open
// camera of the process, so no handle is passed. Every call comes from the
// user-interface thread.
#pragma once

#include <cstdint>

#include "vc_controls.h"

#if defined(_WIN32)
#  if defined(VCIORX2_BUILDING)
// The library's exports are exactly the names of its .def file.
#    define VCIORX2_API extern "C"
#  else
#    define VCIORX2_API extern "C" __declspec(dllimport)
#  endif
#  define VCIORX2_CALL __stdcall
#else
#  define VCIORX2_API extern "C"
#  define VCIORX2_CALL
#endif

// 0 when the camera opened.
VCIORX2_API int32_t VCIORX2_CALL VcOpen(void);
VCIORX2_API int32_t VCIORX2_CALL VcClose(void);
// 0 when the value was accepted. size is 4 (a few command writes pass 0).
VCIORX2_API int32_t VCIORX2_CALL VcSetControlValue(int32_t control, int32_t value, int32_t size);
// value receives the reading; reserved is not read by the caller.
VCIORX2_API int32_t VCIORX2_CALL VcGetControlValue(int32_t control, int32_t* value, int32_t size,
                                                   int32_t* reserved);
// 0 when a frame was written into pixels (24-bit bottom-up BGR for the current mode).
VCIORX2_API int32_t VCIORX2_CALL VcGetImage(uint8_t* pixels, uint32_t bufferSize, int32_t* reserved);
VCIORX2_API int32_t VCIORX2_CALL VcGetFaceInfo(vc::VcFaceInfo* info);
