/*
 * Gives ToolUntil a factory that answers an image picker request with a crop picker.
 */
#include "Picker/PickerRegistration.h"

#include "Picker/ImagePickerController.h"
#include "Reusable/Base/ToolUntil.h"

void registerPhotoPicker() {
    ToolUntil::setImagePickerFactory([](const ImagePickerRequest& request) -> ui::ViewControllerPtr {
        return ImagePickerController::cropPicker(request);
    });
}
