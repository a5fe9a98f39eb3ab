// Decoding of an image file through the imaging component (platform/win's stand-in):
// the first frame of any format it reads, as 24-bit RGB.
//
// ReadImageWIC (name, out): out becomes an 8-bit array of width H and height 3 W: its
// element (y, c W + x) holds channel c (red, green, blue) of pixel (x, y), row 0 the
// top row. Failures, each "Error Message: " + text:
//   missing, unreadable or unknown file   "WIC: Failed create decoder"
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

int ReadImageWIC(std::string name, Array2dT<unsigned char>& out);

#endif  // KRT_MEX_IMREAD_READIMAGEWIC_H
