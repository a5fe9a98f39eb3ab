// Pages that FreeImage misreads as the file lays them out, shown to it otherwise (ShownPage,
// Bounds/ImageBounds.h): the bytes it is shown, and the bitmap it makes of them put back
// into the page's, here, from the host's own walk. The worker that decoded the page was told
// only which bytes to show; its bitmap is checked against the extent the walk declared for
// it, as any other, and against the kind the page was shown as.
#ifndef KRT_MEX_IMREAD_SHOWNPAGE_H
#define KRT_MEX_IMREAD_SHOWNPAGE_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "mex/ImRead/Bounds/ImageBounds.h"
#include "mex/ImRead/FIBitmap2MyArray.h"

// The bytes a page is shown instead of the file's added to those of a job's other pages,
// each offset once.
void AddShownBytes(const ShownPage& shown, std::vector<std::pair<std::uint64_t, unsigned char>>& bytes);

// The picture row (from the top) of each stored row of an interlaced GIF image of `height`
// rows, in stored order.
std::vector<int> GifPassRows(int height);

// made: the scan lines FreeImage made of a page shown as `shown` says, and its channel-order
// flag. Returns the page's own scan lines (made itself for a page shown as it is, else rows
// held in hold) and sets swap as FreeImage's bitmap of the page would. Throws ReadWireBroken
// for a bitmap not of the kind the page was shown as.
FIBitmapRows ShownPageRows(const ShownPage& shown, const FIBitmapRows& made, bool& swap,
                           std::vector<unsigned char>& hold);

// The three h x w planes (red, green, blue; `pixels` = h w) of a 16-bit BMP's frame shown
// with its masks as 5-6-5 (ShownPage::Kind::bmpFields16), in place: each pixel's 16 bits
// taken back from FreeImage's 8-bit scaling of 5-6-5 (x 255 / 31, x 255 / 63, rounded down),
// and each colour made from its own mask, n bits scaled the same way (x 255 / (2^n - 1)).
void BmpFieldsPlanes(const ShownPage& shown, unsigned char* planes, std::size_t pixels);

#endif  // KRT_MEX_IMREAD_SHOWNPAGE_H
