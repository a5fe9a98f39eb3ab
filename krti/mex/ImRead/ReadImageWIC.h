// Decoding of an image file through the imaging component (platform/win's stand-in):
// the first frame, as 24-bit RGB, of the formats the component decodes itself (BMP, GIF,
// ICO, JPEG, PNG, TIFF), each through its header walk (Bounds/ImageBounds.h). The
// component runs in the reading worker on the file the caller opened (side.file, -1 for a
// file that could not be opened as a regular file); a worker that dies, passes its
// allowance or answers wrongly ends the call with "WIC: Failed create decoder" (side's
// text).
//
// ReadImageWIC (side, out): out becomes an 8-bit array of width H and height 3 W: its
// element (y, c W + x) holds channel c (red, green, blue) of pixel (x, y), row 0 the
// top row. Failures, each "Error Message: " + text:
//   missing, unreadable or unknown file,  "WIC: Failed create decoder"
//   or a format the component lacks
//   headers the walk cannot read, or that "Corrupt image file: its headers or coded
//   a decoder would run past               data do not fit the image"
//   data that cannot hold the frame, or   "Truncated image file: its pixel data end
//   that end before it                     before the image does" (ImageBounds.h)
//   first frame cannot be loaded          "WIC: Failed to retrieve frame"
//   3 W H beyond 2^31 - 1 bytes           "WIC: Failed to read image dimensions"
//   conversion to RGB fails               "WIC: Failed to decode image"
// Returns the status of the last step (always a success code).
#ifndef KRT_MEX_IMREAD_READIMAGEWIC_H
#define KRT_MEX_IMREAD_READIMAGEWIC_H

#include <string>

#include "ArrayNT.h"
#include "mex/ImRead/ImReadJobCall.h"

int ReadImageWIC(const ImReadSide& side, Array2dT<unsigned char>& out);

#endif  // KRT_MEX_IMREAD_READIMAGEWIC_H
