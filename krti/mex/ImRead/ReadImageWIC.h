// Decoding of an image file through the imaging component (platform/win's stand-in):
// frames, as 24-bit RGB, of the formats the component decodes itself (BMP, GIF, ICO, JPEG,
// PNG, TIFF), each through its header walk (Bounds/ImageBounds.h). The component runs in the
// reading worker on the file the caller opened (side.file, -1 for a file that could not be
// opened as a regular file); a worker that dies, passes its allowance or answers wrongly (a
// frame of another size than its walk's, checked before anything else of the frame) ends the
// call with "WIC: Failed create decoder" (side's text) and the worker.
//
// ReadImageWIC (side, pages, list, planes): pages, the page numbers (from 1, truncated), each
// a frame (page 1 the first); list: they came as a page list other than [1], read as the
// other road reads one: the frames counted first, every page among them (TIFF pages within
// the 65536 its reader addresses), and a format of one picture (BMP, JPEG, PNG) holds no
// pages to list. Every page's walk passes before any is decoded, and every frame answered is
// checked before any pixel is moved. Once the frames are known, planes(i, W, H) gives the
// memory of page i's result, 3 W H bytes (it may raise); the reader fills it whole: byte
// (c W + x) H + y holds channel c (red, green, blue) of pixel (x, y), row 0 the top row (three
// H x W planes in column order, an H x W x 3 host array).
// Failures, each "Error Message: " + text:
//   missing, unreadable or unknown file,  "WIC: Failed create decoder"
//   or a format the component lacks
//   a page list on a format of one        "Page number exceeds image available pages"
//   picture, or a page beyond the frames
//   a TIFF page beyond 65536              "Page number exceeds the 65536 pages the TIFF
//                                          reader can address"
//   frames that cannot be counted         "WIC: Failed to retrieve frame"
//   headers the walk cannot read, or that "Corrupt image file: its headers or coded
//   a decoder would run past               data do not fit the image"
//   data that cannot hold the frame, or   "Truncated image file: its pixel data end
//   that end before it                     before the image does" (ImageBounds.h)
//   a frame that cannot be loaded         "WIC: Failed to retrieve frame"
//   3 W H beyond 2^31 - 1 bytes           "WIC: Failed to read image dimensions"
//   conversion to RGB fails               "WIC: Failed to decode image"
// Returns the status of the last step (always a success code).
#ifndef KRT_MEX_IMREAD_READIMAGEWIC_H
#define KRT_MEX_IMREAD_READIMAGEWIC_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "mex/ImRead/ImReadJobCall.h"

using WicPlanes = std::function<unsigned char*(std::size_t page, int width, int height)>;
int ReadImageWIC(const ImReadSide& side, const std::vector<double>& pages, bool list, const WicPlanes& planes);

#endif  // KRT_MEX_IMREAD_READIMAGEWIC_H
