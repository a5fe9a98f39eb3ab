// Metadata tags of a bitmap: comments, EXIF main and sub-directory, GPS, maker notes.
#include "mex/ImRead/ReadEXIF.h"

#include "Common/FreeImageAPI.h"

namespace {

// Closes a metadata search also when appending an entry fails.
struct ExifSearchGuard {
    FIMETADATA* search = nullptr;
    ~ExifSearchGuard() {
        if (search != nullptr) FreeImage_FindCloseMetadata(search);
    }
};

}  // namespace

int ReadEXIF(FIBITMAP* bitmap, CDynamicVector2<EXIF_Entry>* entries) {
    // Registered ahead of the null check, so the handler is in place even when 0 is returned.
    FreeImageRouteMessages(ExifMessageHandler);
    if (bitmap == nullptr) return 0;
    const FREE_IMAGE_MDMODEL models[5] = {FIMD_COMMENTS, FIMD_EXIF_MAIN, FIMD_EXIF_EXIF, FIMD_EXIF_GPS,
                                          FIMD_EXIF_MAKERNOTE};
    for (FREE_IMAGE_MDMODEL model : models) {
        if (FreeImage_GetMetadataCount(model, bitmap) == 0) continue;
        FITAG* tag = nullptr;
        // A message left from earlier work would otherwise stop this model's loop before its first
        // tag.
        FreeImageClearMessage();
        ExifSearchGuard guard;
        guard.search = FreeImage_FindFirstMetadata(model, bitmap, &tag);
        bool more = guard.search != nullptr && tag != nullptr;
        // The message is tested between tags: one that arrives while a tag is converted ends the
        // walk only after that tag's entry is appended.
        while (more && !FreeImageHasMessage()) {
            EXIF_Entry entry;
            // The text sits in a static buffer that FreeImage reuses at the next conversion, so it
            // is copied into the entry within this pass.
            const char* value = FreeImage_TagToString(model, tag, nullptr);
            const char* key = FreeImage_GetTagKey(tag);
            const char* description = FreeImage_GetTagDescription(tag);
            entry.name = key != nullptr ? key : "";
            entry.value = value != nullptr ? value : "";
            entry.description = description != nullptr ? description : "";
            (*entries)[entries->GetSize()] = std::move(entry);
            more = FreeImage_FindNextMetadata(guard.search, &tag) != FALSE && tag != nullptr;
        }
        // Raised inside the model loop, so a message in one model keeps the later ones from being
        // read.
        FreeImageRaiseMessage();
    }
    return 1;
}
