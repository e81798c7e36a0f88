// Whether a library photo already belongs to an uploaded picture, for the photo picker's marks.
// Main thread (reads the shared handle).
#pragma once

#include <string>

class UploadedPhotoLookup {
public:
    // True when a stored picture with status 2 carries this local identifier.
    [[nodiscard]] static bool picIsUpload(const std::string& localIdentifier);
};
