// Template and control ids of the "Crop" page of the "Adjust" sheet. The numbers
// are fixed: test drivers address the controls by them.
#ifndef PORTRAITDESK_RES_CROP_PAGE_IDS_H
#define PORTRAITDESK_RES_CROP_PAGE_IDS_H

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_CROP_PAGE 189

// Format radio group, in group order ("CropSelect" 0..5).
#define IDC_CROP_NO_CROPPING 1103
#define IDC_CROP_FOUR_FIFTHS 1104
#define IDC_CROP_THREE_QUARTERS 1105
#define IDC_CROP_SQUARE 1239
#define IDC_CROP_TWO_THIRDS 1106
#define IDC_CROP_CUSTOM 1107

// Custom size.
#define IDC_CROP_HEIGHT 1108
#define IDC_CROP_WIDTH 1109
#define IDC_CROP_RESIZE 1110

// Live preview size radio group, in group order ("ReductionSelect" 0..2).
#define IDC_PREVIEW_MEDIUM 1233
#define IDC_PREVIEW_FULL_SIZE 1234
#define IDC_PREVIEW_SMALL 1252

#define IDC_CROP_CAMERA_TYPE 1131

#endif
