// ImWriteMex(image, [map,] fileName [, format] [, dims] [, 'Quality', q]): one image
// written through FreeImage; no output.
//
// image: logical, uint8, uint16, single or double, at most 3 dimensions; map: an N x 3
// colour map (range-mapped to [0, 1]). The format is the name given (ImWriteFormatTable)
// or the one FreeImage gives the file name's extension: JPEG, PBM, PGM, PNG, PPM, TIFF,
// GIF, EXR, J2K or JP2, any other (BMP among them) "Unsupported file format.". dims (2 or 3 positive integers
// whose product is the element count) re-reads the data as M x N x planes; without it
// the image's third dimension is the plane count (1 or 3). double images, and single
// images for every format but EXR, are written as 8 bits: with a colour map the value
// minus 1, else the value clamped to [0, 1] times 255, rounded to nearest (NaN 0).
// Save flags: JPEG quality (75 when not given, else limited to 0..100), J2K/JP2 rate
// (8, else 0..512), EXR 32-bit floats, otherwise 0.
// JPEG of 8-bit grey or colour without a colour map: the encoder takes its rows from the
// planes (ImWriteJpeg), the bytes FreeImage's encoder gives the bitmap.
// The file goes where the name leads (WrittenFile: through links, into a device or FIFO,
// over a file keeping its mode, owner and hard links) only once FreeImage has encoded it
// all: a failed call leaves the target as it was and no temporary behind. The bitmap is
// unloaded on every path.
// Its messages name it "WriteImage".
#include <cmath>
#include <cstdint>
#include <string>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/FreeImageAPI.h"
#include "Common/WrittenFile.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertImage.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/ImWrite/Array2FIBitmap.h"
#include "mex/ImWrite/ImWriteJpeg.h"

namespace {

const char* kImWriteFormatNames[12] = {"jpg", "jpeg", "pbm", "pgm", "png", "ppm",
                                       "tif", "tiff", "gif", "exr", "j2k", "jp2"};
const int kImWriteFormatCodes[12] = {FIF_JPEG, FIF_JPEG, FIF_PBM, FIF_PGM, FIF_PNG, FIF_PPM,
                                     FIF_TIFF, FIF_TIFF, FIF_GIF, FIF_EXR, FIF_J2K, FIF_JP2};

// The bitmap of one call (unloaded by its holder).
struct ImWriteHandles {
    FIBitmapHolder bitmap;
};

void ImWriteRows(ArgumentTable& table, int& row, const char* name, int classes, int attributes) {
    table.names[row] = name;
    table.classes[row] = classes;
    table.attributes[row] = attributes;
    ++row;
}

int ImWriteFlags(int format, int quality) {
    switch (format) {
        case FIF_JPEG: return quality == -1 ? 75 : quality < 0 ? 0 : quality > 100 ? 100 : quality;
        case FIF_J2K:
        case FIF_JP2: return quality == -1 ? 8 : quality < 0 ? 0 : quality > 512 ? 512 : quality;
        case FIF_EXR: return EXR_FLOAT;
        default: return 0;
    }
}

// Floating-point image data as 8 bits: indexed (value - 1) or intensities in [0, 1].
template <class T>
void ImWriteTo8Bits(const Array2dT<T>& view, bool indexed, Array2dT<unsigned char>& out) {
    const Size2d<int> size(view.GetWidth(), view.GetHeight());
    Array2dT<T> work(size, C1);
    for (int y = 0; y < size.height; ++y) {
        const T* in = view.GetRowData(y);
        T* w = work.GetRowData(y);
        for (int x = 0; x < size.width; ++x) {
            const T v = in[x];
            if (std::isnan(v)) {
                w[x] = 0;
            } else if (indexed) {
                w[x] = v - T(1);
            } else {
                w[x] = (v < T(0) ? T(0) : v > T(1) ? T(1) : v) * T(255);
            }
        }
    }
    out.Init(size, C1);
    CastImage(work, out);
}

// FreeImage's file procedures over the file being written (a WrittenFileOutput with a
// buffer of a few MiB: the encoders hand over a few KiB at a time). A write that fails is
// never reported to the encoder, which runs on over a stream that stays good (some of the
// codecs misreport or misbehave on one that went bad); the save is then the writer's
// failure.
unsigned DLL_CALLCONV ImWriteRead(void* buffer, unsigned size, unsigned count, fi_handle file) {
    if (size == 0) return 0;
    return static_cast<unsigned>(static_cast<WrittenFileOutput*>(file)->Read(buffer, std::size_t(size) * count) / size);
}
unsigned DLL_CALLCONV ImWriteWrite(void* buffer, unsigned size, unsigned count, fi_handle file) {
    static_cast<WrittenFileOutput*>(file)->Write(buffer, std::size_t(size) * count);
    return count;
}
int DLL_CALLCONV ImWriteSeek(fi_handle file, long offset, int origin) {
    return static_cast<WrittenFileOutput*>(file)->Seek(offset, origin) ? 0 : -1;
}
long DLL_CALLCONV ImWriteTell(fi_handle file) { return long(static_cast<WrittenFileOutput*>(file)->Tell()); }

enum class ImWriteSaved { kSaved, kRefused, kNotWritten };

// The bitmap saved into the empty file open at fd: kRefused when FreeImage refused it (its
// message, if any, is recorded), kNotWritten when a write of the file failed.
ImWriteSaved ImWriteSave(int format, FIBITMAP* bitmap, int fd, int flags) {
    WrittenFileOutput output(fd, std::size_t{4} << 20);
    FreeImageIO io = {ImWriteRead, ImWriteWrite, ImWriteSeek, ImWriteTell};
    const BOOL saved =
        FreeImage_SaveToHandle(static_cast<FREE_IMAGE_FORMAT>(format), bitmap, &io, static_cast<fi_handle>(&output), flags);
    if (!output.Finish()) return ImWriteSaved::kNotWritten;
    return saved != FALSE ? ImWriteSaved::kSaved : ImWriteSaved::kRefused;
}

}  // namespace

void CheckWriteArguments(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    int row = 0;
    ImWriteRows(table, row, "Image", csUint8 | 0x20002, atNonEmpty | at3d | atReal);
    ImWriteRows(table, row, "File Name", csChar, atNonEmpty | atVector);
    ImWriteRows(table, row, "File Format", csChar, atNonEmpty | atVector);
    ImWriteRows(table, row, "Dimensions", csNumericArray, atVector | atInteger | atPositive);
    CheckArguments(args, table, 0);
}

void CheckIndexedWriteArguments(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    int row = 0;
    ImWriteRows(table, row, "Image", csUint8 | 0x20002, atNonEmpty | at3d | atReal);
    ImWriteRows(table, row, "Palette", csNumericArray, atNonEmpty | at2d | atReal);
    ImWriteRows(table, row, "File Name", csChar, atNonEmpty | atVector);
    ImWriteRows(table, row, "File Format", csChar, atNonEmpty | atVector);
    ImWriteRows(table, row, "Dimensions", csNumericArray, atVector | atInteger | atPositive);
    CheckArguments(args, table, 0);
}

extern "C" void ImWriteMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        ImWriteHandles handles;
        FreeImageRouteMessages(FreeImageMessageHandler);
        FreeImageClearMessage();
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("WriteImage", nlhs, 0, 0, nrhs, 2, 8, 0);
        MexArgs args(8);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        AutoPtr<myA> qualityArg = ParsePropertyValues("Quality", args, EmptyArray(), csNumericArray, atReal | atVector);
        int quality = -1;
        if (!qualityArg->IsEmpty()) GetValue(AutoPtr<myArray>(qualityArg), quality, 0);

        const bool indexedForm = AutoPtr<myArray>(args[1])->GetMyType() != mtChar;
        if (indexedForm)
            CheckIndexedWriteArguments(args);
        else
            CheckWriteArguments(args);
        int slot = 0;
        AutoPtr<myArray> image(args[slot++]);
        AutoPtr<myArray> palette;
        if (indexedForm) palette = AutoPtr<myArray>(args[slot++]);
        AutoPtr<myA> nameArg = args[slot++];
        AutoPtr<myA> formatArg = args[slot++];
        AutoPtr<myA> dimsArg = args[slot++];

        Array2dT<float> colorMap;
        if (indexedForm) {
            Require(palette->GetN() == 3, "Color map must be of the form [N x 3]");
            colorMap.Init(Size2d<int>(palette->GetM(), 3), C1);
            ConvertMyArray(palette, colorMap, true);
        }
        Require(nameArg.Get() != nullptr, "pointer was not initialized.");
        const std::string name = GetStdString(AutoPtr<myArray>(nameArg));

        int format = -1;
        if (formatArg.Get() != nullptr) {
            const std::string text = GetStdString(AutoPtr<myArray>(formatArg));
            format = GetEnumValue(text.c_str(), kImWriteFormatNames, kImWriteFormatCodes, 12);
        } else {
            format = FreeImage_GetFIFFromFilename(name.c_str());
        }
        Require(format != FIF_UNKNOWN, "Bad file folder or format");
        bool accepted = false;
        for (int code : kImWriteFormatCodes) accepted = accepted || code == format;
        Require(accepted, "Unsupported file format.");

        const std::int64_t elements = image->GetNumberOfElements();
        int planes = 1;
        if (dimsArg.Get() != nullptr) {
            AutoPtr<myArray> dims(dimsArg);
            const int n = dims->GetNumberOfElements();
            Require(n == 2 || n == 3, "Dimension vector must have 2 or 3 elements");
            double product = 1;
            for (int i = 0; i < n; ++i) {
                double d = 0;
                GetValue(dims, d, i);
                product *= d;
            }
            if (n == 3) {
                GetValue(dims, planes, 2);
                Require(planes == 1 || planes == 3, "Only 1 or 3 planes images are supported");
            }
            Require(product == double(elements),
                    "The number of elements in image must be the same as in the dimensions vector");
        } else {
            CVector2<int> dims;
            GetMyDims(image, dims);
            if (dims.GetSize() == 3) planes = dims[2];
            Require(planes > 0, "Only 1 or 3 planes images are supported");
        }
        const int M = image->GetM();
        const int columns = image->GetN();
        Require(columns % planes == 0,
                "The number of elements in image must be the same as in the dimensions vector");
        const int Nh = columns / planes;
        Require(M > 0 && Nh > 0, "Cannot write an empty image");
        const Size2d<int> planeSize(M, Nh), bitmapSize(Nh, M);

        // 8-bit grey or colour pictures without a colour map go to the JPEG encoder straight
        // from their planes (ImWriteJpeg), as the same bytes the bitmap would give; every
        // other image becomes a bitmap that FreeImage saves.
        const bool jpegPlanes = format == FIF_JPEG && colorMap.GetWidth() == 0 && (planes == 1 || planes == 3);
        Array2dT<unsigned char> jpegData;
        switch (image->GetIppDataType()) {
            case ipp1u: {
                Array2dT<unsigned char> view;
                GetArray2dT(image, view);
                LogicalArray2FIBitmap(view, planeSize, bitmapSize, planes, colorMap, handles.bitmap);
                break;
            }
            case ipp8u: {
                Array2dT<unsigned char> view;
                GetArray2dT(image, view);
                if (jpegPlanes)
                    jpegData = view;
                else
                    Array2FIBitmap(view, planeSize, bitmapSize, planes, colorMap, handles.bitmap);
                break;
            }
            case ipp16u: {
                Array2dT<unsigned short> view;
                GetArray2dT(image, view);
                Array2FIBitmap(view, planeSize, bitmapSize, planes, colorMap, handles.bitmap);
                break;
            }
            case ipp32f: {
                Array2dT<float> view;
                GetArray2dT(image, view);
                if (format == FIF_EXR) {
                    Array2FIBitmap(view, planeSize, bitmapSize, planes, colorMap, handles.bitmap);
                } else {
                    Array2dT<unsigned char> bytes;
                    ImWriteTo8Bits(view, colorMap.GetWidth() > 0, bytes);
                    if (jpegPlanes)
                        jpegData = bytes;
                    else
                        Array2FIBitmap(bytes, planeSize, bitmapSize, planes, colorMap, handles.bitmap);
                }
                break;
            }
            case ipp64f: {
                Array2dT<double> view;
                GetArray2dT(image, view);
                Array2dT<unsigned char> bytes;
                ImWriteTo8Bits(view, colorMap.GetWidth() > 0, bytes);
                if (jpegPlanes)
                    jpegData = bytes;
                else
                    Array2FIBitmap(bytes, planeSize, bitmapSize, planes, colorMap, handles.bitmap);
                break;
            }
            default: Fail("Unsupported data type");
        }

        WrittenFile file(name, "Failed while writing image.");
        if (jpegData.GetData() != nullptr) {
            ImWriteJpeg(jpegData.GetData(), jpegData.GetRowStep(), M, Nh, planes, ImWriteFlags(format, quality),
                        file.Fd(), "Failed while writing image.");
        } else {
            FreeImageClearMessage();
            const ImWriteSaved saved =
                ImWriteSave(format, handles.bitmap.bitmap, file.Fd(), ImWriteFlags(format, quality));
            // A file that could not be written is the writer's failure, whatever the encoder
            // said after it.
            if (saved == ImWriteSaved::kNotWritten) FreeImageClearMessage();
            FreeImageRaiseMessage();
            Require(saved == ImWriteSaved::kSaved, "Failed while writing image.");
        }
        file.Commit();
    });
}
