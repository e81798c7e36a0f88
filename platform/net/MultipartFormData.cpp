/*
 * Records parts in a list and joins them into one body, with the same boundary line before each.
 * The append functions touch no file; encode reads file parts when it reaches them, so a missing
 * file is reported there. contentType names the same boundary, and the request must carry it for
 * the receiver to split the body.
 */
#include "net/MultipartFormData.h"

#include <fstream>
#include <iterator>

#include <openssl/rand.h>

#include "net/URLError.h"

namespace net {
namespace {

// Eight bytes at two hex digits each give 16 digits after the prefix.
std::string randomBoundary() {
    unsigned char bytes[8] = {};
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        // The boundary needs to be unlikely in the data, not secret: any bytes do.
        for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "velmor.boundary.";
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

// Quotes and line breaks would end the header parameter early.
std::string headerSafe(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

}  // namespace

MultipartFormData::MultipartFormData(std::string boundary)
    : boundary_(boundary.empty() ? randomBoundary() : std::move(boundary)) {}

void MultipartFormData::append(std::string name, std::string value) {
    parts_.push_back(Part{std::move(name), std::nullopt, std::nullopt, std::move(value), std::nullopt});
}

// The third string is the type here but the file name in the overload with four strings, so adding
// an argument shifts its meaning.
void MultipartFormData::append(std::string name, std::string data, std::string mimeType) {
    parts_.push_back(Part{std::move(name), std::nullopt, std::move(mimeType), std::move(data), std::nullopt});
}

void MultipartFormData::append(std::string name, std::string data, std::string fileName,
                               std::string mimeType) {
    parts_.push_back(
        Part{std::move(name), std::move(fileName), std::move(mimeType), std::move(data), std::nullopt});
}

void MultipartFormData::appendFile(std::string name, std::filesystem::path file, std::string fileName,
                                   std::string mimeType) {
    parts_.push_back(Part{std::move(name), std::move(fileName), std::move(mimeType), {}, std::move(file)});
}

std::string MultipartFormData::contentType() const {
    return "multipart/form-data; boundary=" + boundary_;
}

fnd::Result<std::string> MultipartFormData::encode() const {
    std::string body;
    for (const Part& part : parts_) {
        // The leading "--" belongs to the delimiter and not to the boundary that contentType()
        // announces.
        body += "--" + boundary_ + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + headerSafe(part.name) + "\"";
        if (part.fileName) body += "; filename=\"" + headerSafe(*part.fileName) + "\"";
        body += "\r\n";
        if (part.mimeType) body += "Content-Type: " + headerSafe(*part.mimeType) + "\r\n";
        // The empty line ends the part's headers and is needed even when no Content-Type was
        // written.
        body += "\r\n";
        // file alone decides the source; appendFile leaves data empty.
        if (part.file) {
            std::ifstream in(*part.file, std::ios::binary);
            // A failure drops the text built so far, so the caller gets the whole body or an
            // error.
            if (!in) return makeURLError(URLErrorCode::CannotReadFile, {}, part.file->string());
            body.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (in.bad()) return makeURLError(URLErrorCode::CannotReadFile, {}, part.file->string());
        } else {
            body += part.data;
        }
        body += "\r\n";
    }
    // The "--" after the boundary marks the end; with no parts this line is the entire body.
    body += "--" + boundary_ + "--\r\n";
    return body;
}

}  // namespace net
