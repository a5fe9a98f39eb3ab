// The metadata tags of a loaded FreeImage bitmap as text triples.
//
// ReadEXIF (bitmap, entries): registers ExifMessageHandler, then appends one entry per
// tag of the models comments, main EXIF directory, EXIF sub-directory, GPS and maker
// notes, in that order (within a model, in FreeImage's search order). Values are
// converted to text without a camera make; a tag without description gets "". Returns
// 0 for a null bitmap (nothing appended), 1 otherwise. A FreeImage message during the
// walk raises "Error Message: " + its text; the entries read so far stay.
#ifndef KRT_MEX_IMREAD_READEXIF_H
#define KRT_MEX_IMREAD_READEXIF_H

#include <FreeImage.h>

#include <string>

#include "DynamicVector2.h"

// One tag: key, value as text, description; the entry owns its copies.
struct EXIF_Entry {
    std::string name;
    std::string value;
    std::string description;
};

int ReadEXIF(FIBITMAP* bitmap, CDynamicVector2<EXIF_Entry>* entries);

#endif  // KRT_MEX_IMREAD_READEXIF_H
