// The photo library and camera of a real run, from the settings file's optional keys:
// "photoFolder" (default: the sample library, copied into the run's home on first use, so a
// run never writes into the checkout or the build), "cameraImage" (default: one of the
// sample photos), "photoAuthorization" ("prompt", the default: the system-style question at
// the first look into the library, whose answer is kept in the home's preferences as
// kPhotoAccessFile, so a later run does not ask; or "granted" / "denied", decided beforehand),
// and the device's "genericModel" and "displayName" that the picker's permission tip names.
#pragma once

#include <functional>

#include "foundation/Result.h"
#include "ui/Device.h"

namespace PhotoRun {

// The file under fnd::Paths::preferences() that keeps the member's answer.
extern const char* const kPhotoAccessFile;

// Reads $VELMOR_SETTINGS again for those keys and installs the backends. Problems are
// reported and leave the scripted (empty) library in place: the app still runs.
[[nodiscard]] fnd::Status install();
// The system-style question for photo access, over the screen on top: "不允许" or "好".
void askForPhotoAccess(std::function<void(bool granted)> answer);
// The settings file's "genericModel" and "displayName", where it has them.
void addDeviceNames(ui::DeviceSettings& device);

}  // namespace PhotoRun
