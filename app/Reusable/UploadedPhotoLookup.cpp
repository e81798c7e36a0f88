/*
 * Counts the stored rows that match; a database that cannot be opened or a failed query reads as
 * not uploaded.
 */
#include "Reusable/UploadedPhotoLookup.h"

#include "Reusable/DataBaseManager.h"
#include "Reusable/Pics.h"

bool UploadedPhotoLookup::picIsUpload(const std::string& localIdentifier) {
    auto handle = database();
    if (!handle) return false;
    auto found = handle->objects<Pics>("status==2 AND assetsId == %@", db::args(localIdentifier));
    return found.ok() && found.value().count() > 0;
}
