// [A, map] = ImReadMex(type, fileName [, format] [, pages] [, 'WIC']): an image file read
// through FreeImage, or through the imaging component with 'WIC'.
//
// type "Image" returns the pixels (FIBitmap2MyArray) and the colour map: whenever an 8-
// or 1-bit bitmap has a palette, an N x 3 double array of its 0..255 bytes with the
// row count FreeImage gives (256 for 8-bit PNG and BMP files, so an 8-bit grey PNG
// gives the grey ramp), else an empty double array. A 1-bit image is logical, 1 where
// the pixel's palette entry has the larger red byte; when that is the second entry,
// the map becomes [255 255 255; 0 0 0], else it is the file's two entries (for black
// and white the same map either way, which shows the image inverted). "Exif" returns the metadata tags as an N x 1
// struct of "Name", "Value", "Description" (an empty double array when there are
// none) and an empty double array second. A third output, when asked for, is an empty
// double array. The format is found from the content unless a format name
// (ImReadFormatTable) is given. pages: page numbers from 1 (truncated); [1], none, or
// (with a format name) [] read the first page from the stream; one other number gives
// plain arrays, several give 1 x n cell arrays. 'WIC' (any case, any slot) decodes the
// first frame to H x W x 3 uint8 through the imaging component (its own formats: BMP,
// GIF, ICO, JPEG, PNG, TIFF; others "WIC: Failed create decoder"). Before a page (or the
// frame) is decoded, its headers decide (Bounds/ImageBounds.h): beyond 2^31 - 1 bytes of
// pixels "Memory allocation failed"; headers the walk cannot read as the decoder does, or
// that the decoders would run past, "Corrupt image file: ..."; bytes that cannot hold the
// image "Truncated image file: ..."; more than 178,956,970 pixels in a coding whose bytes
// bound no size "Image too large: ...", a coding without a known bound "Unsupported image
// coding: ..."; after it, data a decoder filled in, failed on for ending early, said had
// ended or read past the end of the file for are refused as truncated too.
// FreeImage's other messages end the call with FreeImage's own text. The stream, the
// loaded or locked bitmap and the multi-page handle are released before any error is
// reported.
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/FreeImageAPI.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/ImRead/Bounds/ImageBounds.h"
#include "mex/ImRead/FIBitmap2MyArray.h"
#include "mex/ImRead/ReadEXIF.h"
#include "mex/ImRead/ReadImageWIC.h"

namespace {

const char* kImReadFormatNames[16] = {"jpg", "jpeg", "tif", "tiff", "png", "gif", "bmp", "ppm",
                                      "pgm", "pbm",  "j2k", "jp2",  "exr", "psd", "pcx", "ras"};
const int kImReadFormatCodes[16] = {FIF_JPEG, FIF_JPEG, FIF_TIFF, FIF_TIFF, FIF_PNG, FIF_GIF, FIF_BMP, FIF_PPM,
                                    FIF_PGM,  FIF_PBM,  FIF_J2K,  FIF_JP2,  FIF_EXR, FIF_PSD, FIF_PCX, FIF_RAS};
const char* kImReadOperationNames[2] = {"Image", "Exif"};
const int kImReadOperationValues[2] = {1, 2};

// What one call holds of FreeImage and the C runtime, released in a fixed order: the
// stream, then a page still locked and the multi-page handle, or else the loaded bitmap.
struct ImReadHandles {
    FILE* stream = nullptr;
    FIMULTIBITMAP* multi = nullptr;
    FIBITMAP* bitmap = nullptr;
    ~ImReadHandles() {
        if (stream != nullptr) std::fclose(stream);
        if (multi != nullptr) {
            if (bitmap != nullptr) FreeImage_UnlockPage(multi, bitmap, FALSE);
            FreeImage_CloseMultiBitmap(multi, 0);
        } else if (bitmap != nullptr) {
            FreeImage_Unload(bitmap);
        }
    }
};

void ImReadCommonRows(ArgumentTable& table) {
    static StrVal operations;
    operations.strings = kImReadOperationNames;
    operations.values = kImReadOperationValues;
    operations.count = 2;
    table.names[0] = "Operation Type";
    table.classes[0] = csChar;
    table.attributes[0] = atVector;
    table.strings[0] = operations;
    table.names[1] = "File Name";
    table.classes[1] = csChar;
    table.attributes[1] = atVector;
}

AutoPtr<myArray> ImReadEmpty() { return CreateMyMatrix(Size2d<int>(0, 0), MyType(mtDouble), false); }

int ImReadLoadFlag(int format) {
    switch (format) {
        case FIF_JPEG: return JPEG_ACCURATE;
        case FIF_TIFF: return TIFF_CMYK;
        case FIF_PNG: return PNG_IGNOREGAMMA;
        default: return 0;
    }
}

// FreeImage's TIFF reader keeps the index of the page it is asked for in 16 bits: a page
// beyond would be read as another.
constexpr double kTiffPagesAddressed = 65536;
const char* const kTiffPageUnaddressed = "Page number exceeds the 65536 pages the TIFF reader can address";

// Samples of 32-bit bitmaps are held blue, green, red, alpha; only CMYK keeps its
// stored order.
bool ImReadSwap(FIBITMAP* bitmap) {
    return !(FreeImage_GetBPP(bitmap) == 32 && FreeImage_GetImageType(bitmap) == FIT_BITMAP &&
             FreeImage_GetColorType(bitmap) == FIC_CMYK);
}

// Before page `page` is decoded, from the format's headers as parsed here: refused when
// its pixels would pass 2^31 - 1 bytes, then when the file's bytes cannot hold it (cut, or
// a header declaring more than its data can give). A page whose headers the parse could
// not read as the decoder reads them is refused as corrupt before FreeImage reads any of
// it.
// Every other bitmap FreeImage makes with the page (its thumbnails) is checked the same way,
// and all of them together against one page's limits.
void ImReadCheckPage(const FileView& view, FREE_IMAGE_FORMAT format, int page) {
    const auto check = [](const PageExtent& extent) {
        if (extent.known)
            Require(extent.PixelBytes() <= double(INT_MAX), "Memory allocation failed");
        RequireDataHoldImage(extent);
    };
    check(ImagePageExtent(view, format, page));
    const std::vector<PageExtent> embedded = EmbeddedImageExtents(view, format, page);
    for (const PageExtent& e : embedded) check(e);
    RequireEmbeddedWithinOnePage(embedded);
}

// After FreeImage decoded page `page` into h.bitmap, or failed to: data that ended before
// the image did are refused as truncated, whether the decoder noticed (and failed, or said
// so and went on), asked for bytes the file does not hold, or filled in what was missing
// where the walk of its data can tell (a short read that falls only in the padding of the
// last row is none of these); any other failure with FreeImage's message.
// Data a decoder said were damaged, and went on from with pixels of its own, are refused
// as corrupt.
void ImReadCheckDecoded(const ImReadHandles& h, const FileView& view, FREE_IMAGE_FORMAT format, int page) {
    const bool failed = FreeImageHasMessage() || h.bitmap == nullptr;
    const bool shortReads = !DecoderReadsAhead(format) && !EmbeddedImagesReadAhead(view, format, page) &&
                            !ShortReadsOnlyInPadding(view, format, page);
    if (FreeImageDataRanOut(shortReads) || ImageDataCut(view, format, page, !failed)) {
        FreeImageClearMessage();
        Fail(kTruncatedImageFile);
    }
    if (FreeImageDataDamaged()) {
        FreeImageClearMessage();
        Fail(kCorruptImageFile);
    }
    FreeImageRaiseMessage();
}

FIBITMAP* ImReadLockPage(ImReadHandles& h, const FileView& view, FREE_IMAGE_FORMAT format, double page) {
    FreeImageClearMessage();
    h.bitmap = FreeImage_LockPage(h.multi, static_cast<int>(page - 1.0));
    ImReadCheckDecoded(h, view, format, static_cast<int>(page));
    Require(h.bitmap != nullptr, "Page number exceeds image available pages");
    return h.bitmap;
}

void ImReadWIC(CSafeVector<mxArray*>& outputs, const std::string& name, int nlhs) {
    Array2dT<unsigned char> decoded;
    ReadImageWIC(name, decoded);
    const int w = decoded.GetWidth(), h = decoded.GetHeight();
    CVector2<int> dims(3);
    dims[0] = w;
    dims[1] = h / 3;
    dims[2] = 3;
    AutoPtr<myArray> image = CreateMyNdArray(dims, MyType(mtUint8), false);
    unsigned char* out = static_cast<unsigned char*>(image->GetPr());
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = decoded.GetRowData(y);
        for (int x = 0; x < w; ++x) out[std::size_t(y) * w + x] = row[x];
    }
    AssignOutput(outputs, image, 0);
    AssignOutput(outputs, ImReadEmpty(), 1);
    if (nlhs > 2) AssignOutput(outputs, ImReadEmpty(), 2);
}

void ImReadExif(CSafeVector<mxArray*>& outputs, FIBITMAP* bitmap) {
    CDynamicVector2<EXIF_Entry> entries;
    ReadEXIF(bitmap, &entries);
    const int n = entries.GetSize();
    if (n == 0) {
        AssignOutput(outputs, CreateMyVector(0, MyType(mtDouble), false), 0);
        return;
    }
    unsigned int dims[1] = {static_cast<unsigned int>(n)};
    const char* fields[3] = {"Name", "Value", "Description"};
    AutoPtr<myStructArray> tags = CreateMyStructArray(1, dims, 3, fields);
    AssignOutput(outputs, tags, 0);
    for (int i = 0; i < n; ++i) {
        tags->SetField(i, 0, CreateMyString(entries[i].name.c_str()));
        tags->SetField(i, 1, CreateMyString(entries[i].value.c_str()));
        tags->SetField(i, 2, CreateMyString(entries[i].description.c_str()));
    }
}

}  // namespace

// Three-argument form: type, name, page list.
void CheckImReadArgs(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    ImReadCommonRows(table);
    table.names[2] = "Parameter";
    table.classes[2] = csNumericArray;
    table.attributes[2] = atNonEmpty | atVector | atReal | atNonNegative;
    CheckArguments(args, table, -1);
}

// Four-argument form: type, name, format name, page list.
void CheckImReadArgsFormat(MexArgs& args) {
    static StrVal formats;
    formats.strings = kImReadFormatNames;
    formats.values = kImReadFormatCodes;
    formats.count = 16;
    ArgumentTable table(args.GetSize());
    ImReadCommonRows(table);
    table.names[2] = "File Format";
    table.classes[2] = csChar;
    table.attributes[2] = atVector;
    table.strings[2] = formats;
    table.names[3] = "Parameter";
    table.classes[3] = csNumericArray;
    table.attributes[3] = atVector | atReal | atNonNegative;
    table.defaults[3] = EmptyArray();
    CheckArguments(args, table, -1);
}

extern "C" void ImReadMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        ImReadHandles handles;
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImRead", nlhs, 2, 3, nrhs, 2, 5, 1);
        MexArgs args(5);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        const char* wicName[1] = {"WIC"};
        const int wicValue[1] = {1};
        const bool wic = FindPropertyStart(wicName, wicValue, 0, 1, args) != 0;
        bool formatForm = false;
        if (args[2].Get() != nullptr) formatForm = AutoPtr<myArray>(args[2])->GetMyType() == mtChar;
        if (formatForm)
            CheckImReadArgsFormat(args);
        else
            CheckImReadArgs(args);
        AutoPtr<myArray> operation(args[0]), fileName(args[1]), format, pageArg;
        if (formatForm) {
            format = AutoPtr<myArray>(args[2]);
            if (args[3].Get() != nullptr) pageArg = AutoPtr<myArray>(args[3]);
        } else if (args[2].Get() != nullptr) {
            pageArg = AutoPtr<myArray>(args[2]);
        }
        const std::string name = GetStdString(fileName);
        if (wic) {
            ImReadWIC(outputs, name, nlhs);
            return;
        }
        int op = 0;
        GetValue(operation, op, 0);

        std::vector<double> pages;
        if (pageArg.Get() != nullptr && !pageArg->IsEmpty()) {
            const int n = pageArg->GetNumberOfElements();
            pages.resize(n);
            for (int i = 0; i < n; ++i) {
                GetValue(pageArg, pages[i], i);
                Require(pages[i] >= 1.0, "Page numbers must be at least 1");
            }
        } else {
            pages.assign(1, 1.0);
        }

        FreeImageRouteMessages(FreeImageMessageHandler);
        FreeImageClearMessage();
        FreeImageIO io = FreeImageFileIO();
        struct stat info;
        if (stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) handles.stream = std::fopen(name.c_str(), "rb");
        Require(handles.stream != nullptr, "Error opening file");
        int fif = FIF_UNKNOWN;
        if (formatForm) {
            GetValue(format, fif, 0);
        } else {
            fif = FreeImage_GetFileTypeFromHandle(&io, handles.stream, 0);
            FreeImageRaiseMessage();
        }
        Require(fif != FIF_UNKNOWN, "Unrecognized file format");
        bool accepted = false;
        for (int code : kImReadFormatCodes) accepted = accepted || code == fif;
        Require(accepted, "Unsupported file format.");
        const FREE_IMAGE_FORMAT fiFormat = static_cast<FREE_IMAGE_FORMAT>(fif);
        const FileView view(fileno(handles.stream));

        const bool single = pages.size() == 1 && pages[0] == 1.0;
        if (op == 2 || single) {
            ImReadCheckPage(view, fiFormat, 1);
            FreeImageClearMessage();
            handles.bitmap = FreeImage_LoadFromHandle(fiFormat, &io, handles.stream, ImReadLoadFlag(fif));
            ImReadCheckDecoded(handles, view, fiFormat, 1);
            Require(handles.bitmap != nullptr, "Failed to load image");
        }
        if (op == 2) {
            ImReadExif(outputs, handles.bitmap);
            AssignOutput(outputs, ImReadEmpty(), 1);
            if (nlhs > 2) AssignOutput(outputs, ImReadEmpty(), 2);
            return;
        }
        if (!single) {
            for (double p : pages) Require(fiFormat != FIF_TIFF || p < kTiffPagesAddressed + 1, kTiffPageUnaddressed);
            handles.multi = FreeImage_OpenMultiBitmap(fiFormat, name.c_str(), FALSE, TRUE, TRUE, 0);
            FreeImageRaiseMessage();
            Require(handles.multi != nullptr, "Page number exceeds image available pages");
            const int count = FreeImage_GetPageCount(handles.multi);
            FreeImageRaiseMessage();
            for (double p : pages) Require(p <= double(count), "Page number exceeds image available pages");
            for (double p : pages) ImReadCheckPage(view, fiFormat, static_cast<int>(p));
        }
        if (pages.size() == 1) {
            if (!single) ImReadLockPage(handles, view, fiFormat, pages[0]);
            AutoPtr<myArray> image, map;
            FIBitmap2MyArray(handles.bitmap, image, map, ImReadSwap(handles.bitmap));
            AssignOutput(outputs, image, 0);
            AssignOutput(outputs, map.Get() != nullptr ? map : ImReadEmpty(), 1);
        } else {
            const int n = static_cast<int>(pages.size());
            unsigned int dims[2] = {1u, static_cast<unsigned int>(n)};
            AutoPtr<myCellArray> images = CreateMyCellArray(2, dims);
            AutoPtr<myCellArray> maps = CreateMyCellArray(2, dims);
            AssignOutput(outputs, images, 0);
            AssignOutput(outputs, maps, 1);
            for (int i = 0; i < n; ++i) {
                ImReadLockPage(handles, view, fiFormat, pages[i]);
                AutoPtr<myArray> image, map;
                FIBitmap2MyArray(handles.bitmap, image, map, ImReadSwap(handles.bitmap));
                images->SetCell(i, image);
                FreeImage_UnlockPage(handles.multi, handles.bitmap, FALSE);
                handles.bitmap = nullptr;
                maps->SetCell(i, map.Get() != nullptr ? map : ImReadEmpty());
            }
        }
        if (nlhs > 2) AssignOutput(outputs, ImReadEmpty(), 2);
    });
}
