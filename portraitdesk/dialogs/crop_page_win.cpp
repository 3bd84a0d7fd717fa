/*
 * Turns each button click on the Crop page into one crop rule run through Run, and keeps the size
 * edits and the Resize button in step with the page's fields. The format and preview size buttons
 * are mapped to their codes, the custom format and Resize buttons pass their rules unchanged, and
 * page creation runs the initialising rule with the host's camera type.
 */
#include "portraitdesk/dialogs/crop_page_win.h"

#include "portraitdesk/res/crop_page_ids.h"
#include "portraitdesk/ui/data_exchange_win.h"

namespace pd {
namespace {

// Any id outside the five format buttons gives -1, which sends OnCommand on to the next group of
// buttons.
int32_t FixedFormatOfButton(int id) {
    switch (id) {
        case IDC_CROP_NO_CROPPING:
            return kCropNoCropping;
        case IDC_CROP_FOUR_FIFTHS:
            return kCropFourFifths;
        case IDC_CROP_THREE_QUARTERS:
            return kCropThreeQuarters;
        case IDC_CROP_SQUARE:
            return kCropSquare;
        case IDC_CROP_TWO_THIRDS:
            return kCropTwoThirds;
        default:
            return -1;
    }
}

int32_t PreviewSizeOfButton(int id) {
    switch (id) {
        case IDC_PREVIEW_MEDIUM:
            return kPreviewMedium;
        case IDC_PREVIEW_FULL_SIZE:
            return kPreviewFullSize;
        case IDC_PREVIEW_SMALL:
            return kPreviewSmall;
        default:
            return -1;
    }
}

}  // namespace

CPropPageCrop::CPropPageCrop(CropPageHost& host) : ui::SheetPage(IDD_CROP_PAGE), host_(host) {}

// One click: the rule works on the page's fields (with the size as typed right
// now) and the main dialog's settings; the results go back to both, then to the
// controls and the main dialog's layout. A refused size changes nothing.
template <typename Rule>
void CPropPageCrop::Run(Rule rule) {
    StationSettings& settings = host_.Settings();
    CropModel model;
    model.page = fields_;
    // Only the size text is read from the controls, without UpdateData; every other field keeps
    // the value the page last stored.
    model.page.widthText = ItemText(IDC_CROP_WIDTH);
    model.page.heightText = ItemText(IDC_CROP_HEIGHT);
    model.sizes = CropSizesFromSettings(settings);
    model.previewRunning = host_.PreviewRunning();

    const CropOutcome outcome = rule(model);
    // The focus goes back to the width edit so the operator can retype the size.
    if (outcome.customSizeRefused) {
        MessageBoxA(hwnd(), kCustomSizeRefusedText, kCustomSizeRefusedCaption,
                    MB_OK | MB_ICONEXCLAMATION);
        SetFocus(Item(IDC_CROP_WIDTH));
        return;
    }
    fields_ = model.page;
    StoreCropSizes(model.sizes, settings);
    // The edit states are applied after every accepted rule, even one that leaves the controls
    // unrefreshed.
    ApplyEditStates();
    if (outcome.refreshControls) UpdateData(false);
    if (outcome.layoutMainWindow) host_.LayoutMainWindow();
}

void CPropPageCrop::DoDataExchange(ui::DataExchange& dx) {
    ui::ExchangeText(dx, IDC_CROP_WIDTH, fields_.widthText);
    ui::ExchangeText(dx, IDC_CROP_HEIGHT, fields_.heightText);
    ui::ExchangeRadio(dx, IDC_CROP_NO_CROPPING, fields_.formatIndex);
    ui::ExchangeRadio(dx, IDC_PREVIEW_MEDIUM, fields_.previewSizeIndex);
    ui::ExchangeText(dx, IDC_CROP_CAMERA_TYPE, fields_.cameraTypeText);
}

// The page is created when it is first shown: that is when it takes the
// settings. Showing it leaves the target eye width alone.
bool CPropPageCrop::OnInitDialog() {
    // The camera type edit only shows what the host identified; the operator cannot type into it.
    SendMessageA(Item(IDC_CROP_CAMERA_TYPE), EM_SETREADONLY, TRUE, 0);
    const int32_t cameraType = host_.CameraType();
    Run([cameraType](CropModel& model) { return InitialiseCropPage(model, cameraType); });
    return true;
}

bool CPropPageCrop::OnCommand(int id, int notifyCode, HWND) {
    // Typing in the size edits runs no rule; the typed text is read when the next click runs one.
    if (notifyCode != BN_CLICKED) return false;
    if (const int32_t format = FixedFormatOfButton(id); format >= 0) {
        Run([format](CropModel& model) { return SelectFixedFormat(model, format); });
        return true;
    }
    if (const int32_t size = PreviewSizeOfButton(id); size >= 0) {
        Run([size](CropModel& model) { return SelectPreviewSize(model, size); });
        return true;
    }
    if (id == IDC_CROP_CUSTOM) {
        Run(SelectCustomFormat);
        return true;
    }
    if (id == IDC_CROP_RESIZE) {
        Run(ApplyCustomSize);
        return true;
    }
    return false;
}

void CPropPageCrop::ApplyEditStates() {
    const WPARAM readOnly = fields_.sizeEditsReadOnly ? TRUE : FALSE;
    SendMessageA(Item(IDC_CROP_WIDTH), EM_SETREADONLY, readOnly, 0);
    SendMessageA(Item(IDC_CROP_HEIGHT), EM_SETREADONLY, readOnly, 0);
    // The Resize button is disabled whenever the rule that last ran cleared resizeEnabled.
    EnableWindow(Item(IDC_CROP_RESIZE), fields_.resizeEnabled ? TRUE : FALSE);
}

}  // namespace pd
