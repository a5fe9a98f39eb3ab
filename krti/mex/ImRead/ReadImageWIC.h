// Decoding of an image file through the imaging component (platform/win's stand-in):
// the first frame, as 24-bit RGB, of the formats the component decodes itself (BMP, GIF,
// ICO, JPEG, PNG, TIFF), each through its header walk (Bounds/ImageBounds.h). The
// component runs in the reading worker on the file the caller opened (side.file, -1 for a
// file that could not be opened as a regular file); a worker that dies, passes its
// allowance or answers wrongly ends the call with "WIC: Failed create decoder" (side's
// text).
//
// ReadImageWIC (side, planes): once the first frame's width W and height H are known,
// planes(W, H) gives the memory of the result, 3 W H bytes (it may raise); the reader
// fills it whole: byte (c W + x) H + y holds channel c (red, green, blue) of pixel (x, y),
// row 0 the top row (three H x W planes in column order, an H x W x 3 host array).
// Failures, each "Error Message: " + text:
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

#include <functional>
#include <string>

#include "mex/ImRead/ImReadJobCall.h"

using WicPlanes = std::function<unsigned char*(int width, int height)>;
int ReadImageWIC(const ImReadSide& side, const WicPlanes& planes);

#endif  // KRT_MEX_IMREAD_READIMAGEWIC_H
