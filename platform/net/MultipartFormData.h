// A multipart/form-data body built from parts in the order they are appended:
// plain parts (name and text), typed parts and file parts (name, file name, type)
// whose bytes come from memory or from a file read when the body is encoded.
// Not thread-safe; build it on one thread, then hand it to the session.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Result.h"

namespace net {

class MultipartFormData {
public:
    struct Part {
        std::string name;
        std::optional<std::string> fileName;
        std::optional<std::string> mimeType;
        std::string data;                           // bytes, when given in memory
        std::optional<std::filesystem::path> file;  // bytes read from here at encoding
    };

    // A random boundary unless one is given (tests).
    explicit MultipartFormData(std::string boundary = {});

    void append(std::string name, std::string value);
    void append(std::string name, std::string data, std::string mimeType);
    void append(std::string name, std::string data, std::string fileName, std::string mimeType);
    void appendFile(std::string name, std::filesystem::path file, std::string fileName, std::string mimeType);

    const std::vector<Part>& parts() const { return parts_; }
    const std::string& boundary() const { return boundary_; }
    // "multipart/form-data; boundary=..."
    std::string contentType() const;

    // The whole body. Fails with a CannotReadFile error when a file part cannot be read.
    [[nodiscard]] fnd::Result<std::string> encode() const;

private:
    std::string boundary_;
    std::vector<Part> parts_;
};

}  // namespace net
