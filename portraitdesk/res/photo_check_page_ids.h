// Template and control ids of the "Photo Check" page of the "Adjust" sheet. The
// numbers are fixed: test drivers address the controls by them.
#ifndef PORTRAITDESK_RES_PHOTO_CHECK_PAGE_IDS_H
#define PORTRAITDESK_RES_PHOTO_CHECK_PAGE_IDS_H

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_PHOTO_CHECK_PAGE 240

#define IDC_PHOTO_CHECK_ON 1300
#define IDC_PHOTO_CHECK_DEFAULTS 1301
// The band edits, in the order of PhotoCheckBandKeys(): the first id and one
// more for each band.
#define IDC_PHOTO_CHECK_FIRST_BAND 1310

#endif
