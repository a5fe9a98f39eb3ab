// info = Analyze75InfoMex(fileName [, 'ByteOrder', 'ieee-le' | 'ieee-be']): the header of
// an Analyze 7.5 data set as a 1 x 1 struct of 45 fields.
//
// The header's byte order is the one asked for, or the other one when that does not
// fit (with a warning when the pair was given). ImgFileSize is the length of the
// image file (the name with its last three characters replaced by "img"); when it is
// not a readable regular file (or the name is shorter than three characters) a
// warning is issued and the field stays empty. Dimensions and PixelDimensions hold
// the positive entries 1..7 of the header's lists; Width and Height are the first two
// Dimensions (an empty int16 array when there is no such entry). Text fields end at
// their last non-zero byte; their bytes are kept as they stand (0x80..0xFF included).
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/Analyze75Info/Analyze75Header.h"

// A 1 x 1 array of T's class holding value (bool as int32).
template <class T>
AutoPtr<myArray> CreateMyScalar(const T& value) {
    // The typed null pointer serves only to select the data type for T; nothing is read through
    // it.
    AutoPtr<myArray> scalar = CreateMyVector(1, MyType(GetIppDataType(static_cast<const T*>(nullptr))), false);
    SetValue(scalar, value, 0);
    return scalar;
}
// Routes a bool through the int version, so a flag is stored as int32 0 or 1. It must stay ahead
// of the first use of CreateMyScalar<bool>, as the language requires of a specialization.
template <>
AutoPtr<myArray> CreateMyScalar<bool>(const bool& value) {
    return CreateMyScalar<int>(value ? 1 : 0);
}

// The field's bytes up to its last non-zero byte as a char row; empty when all zero.
AutoPtr<myArray> CreateMyFixedString(const char* bytes, int width) {
    // The whole width is scanned instead of stopping at the first zero, so zeros inside the text
    // survive: the six bytes 'a' 'b' 0 'c' 0 0 give length 4.
    int length = 0;
    for (int i = 0; i < width; ++i)
        if (bytes[i] != 0) length = i + 1;
    if (length == 0) return CreateMyMatrix(Size2d<int>(0, 0), MyType(mtChar), false);
    // The run of 'a' only provides a char row of the right length. The field's bytes are then
    // written over it one by one, because a zero among them would end a C string early.
    AutoPtr<myArray> text = CreateMyString(std::string(static_cast<std::size_t>(length), 'a').c_str());
    char* out = static_cast<char*>(text->GetPr());
    for (int i = 0; i < length; ++i) out[i] = bytes[i];
    return text;
}

// The parameter is unsigned so that a header byte of 0x80 or more becomes a number above 5 and not
// a negative index. The caller casts the char field for the same reason.
const char* OrientationName(unsigned char code) {
    static const char* names[6] = {"Transverse unflipped", "Coronal unflipped", "Sagittal unflipped",
                                   "Transverse flipped",   "Coronal flipped",   "Sagittal flipped"};
    return code < 6 ? names[code] : "Orientation unavailable";
}

// Analyze75ReadMex looks these names up in its own list when it is given the info struct, so a
// spelling changed here must be changed there as well.
const char* DataTypeName(int code) {
    switch (code) {
        case 1: return "DT_BINARY";
        case 2: return "DT_UNSIGNED_CHAR";
        case 4: return "DT_SIGNED_SHORT";
        case 8: return "DT_SIGNED_INT";
        case 16: return "DT_FLOAT";
        case 32: return "DT_COMPLEX";
        case 64: return "DT_DOUBLE";
        case 128: return "DT_RGB";
        case 255: return "DT_ALL";
        default: return "DT_UNKNOWN";
    }
}

// Takes the same code as DataTypeName, so the two fields agree: 4 gives "DT_SIGNED_SHORT" and
// "grayscale". Complex data (32) counts as grayscale, while 0 and 255 give "unknown".
const char* ColorTypeName(int code) {
    switch (code) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 32:
        case 64: return "grayscale";
        case 128: return "truecolor";
        default: return "unknown";
    }
}

// Callers pass the swap flag: data whose bytes need reversing on a little-endian host is
// big-endian.
const char* ByteOrderName(bool bigEndian) { return bigEndian ? "ieee-be" : "ieee-le"; }

// One row for the file name; the slots after it accept nothing but empty arrays.
void CheckAnalyze75InfoArgs(MexArgs& args) {
    // Runs after ParseArguments has gone through the same args, so the name/value pair must be out
    // of the slots by then.
    ArgumentTable table(args.GetSize());
    table.names[0] = "FileName";
    table.classes[0] = csChar;
    table.attributes[0] = atVector;
    for (int i = 1; i < args.GetSize(); ++i) table.classes[i] = 0x1;  // a class no array has
    CheckArguments(args, table, 0);
}

namespace {

// The position in this list is the field number used in the SetField calls below. Analyze75ReadMex
// also fetches fields 0, 10, 16 and 19 by number, so a name inserted or moved here shifts both.
const char* kAnalyzeInfoFields[45] = {
    "Filename",     "FileModDate",  "HdrFileSize",  "ImgFileSize",    "Format",          "FormatVersion",
    "Width",        "Height",       "BitDepth",     "ColorType",      "ByteOrder",       "HdrDataType",
    "DatabaseName", "Extents",      "SessionError", "Regular",        "Dimensions",      "VoxelUnits",
    "CalibrationUnits", "ImgDataType", "PixelDimensions", "VoxelOffset", "CalibrationMax", "CalibrationMin",
    "Compressed",   "Verified",     "GlobalMax",    "GlobalMin",      "Descriptor",      "AuxFile",
    "Orientation",  "Originator",   "Generated",    "Scannumber",     "PatientID",       "ExposureDate",
    "ExposureTime", "Views",        "VolumesAdded", "StartField",     "FieldSkip",       "OMax",
    "OMin",         "SMax",         "SMin"};

// The regular-file test is needed besides fopen, which on some systems also opens a directory for
// reading and fails only at the first read.
bool AnalyzeInfoRegularFile(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The closing of a stream on every path.
struct AnalyzeInfoFile {
    FILE* file = nullptr;
    ~AnalyzeInfoFile() {
        // Code that closes the stream early must set file to nullptr, or it would be closed a
        // second time here.
        if (file != nullptr) std::fclose(file);
    }
};

// T sets the class of the row and V is deduced from the vector. An empty vector gives a 1 x 0
// array, not 0 x 0.
template <class T, class V>
AutoPtr<myArray> AnalyzeInfoRow(const std::vector<V>& values) {
    const int n = static_cast<int>(values.size());
    AutoPtr<myArray> row =
        CreateMyMatrix(Size2d<int>(1, n), MyType(GetIppDataType(static_cast<const T*>(nullptr))), false);
    for (int i = 0; i < n; ++i) SetValue(row, static_cast<T>(values[i]), i);
    return row;
}

}  // namespace

extern "C" void Analyze75InfoMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        // The count is checked before the copy loop below, which writes nrhs entries into just
        // three slots.
        CheckArgsCount("Analyze75Info", nlhs, 1, 1, nrhs, 1, 3, 0);
        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        static const char* orders[2] = {"ieee-le", "ieee-be"};
        static const int orderValues[2] = {0, 1};
        StrVal orderList;
        orderList.strings = orders;
        orderList.values = orderValues;
        orderList.count = 2;
        // 'ieee-be' yields 1 and so asks for reversal. This is only a first guess, which the
        // header test further down can overturn.
        bool swap = ParseArguments("ByteOrder", args, 0, "Para2Fun", &orderList) != 0;
        const bool supplied = nrhs == 3;
        CheckAnalyze75InfoArgs(args);
        const std::string name = GetStdString(AutoPtr<myArray>(args[0]));

        AnalyzeInfoFile header;
        if (AnalyzeInfoRegularFile(name)) header.file = std::fopen(name.c_str(), "rb");
        Require(header.file != nullptr, "Could not read file: " + name + "\n");

        // -1 stands for an unknown length, so that an image file of zero bytes can still report 0.
        std::int64_t imageLength = -1;
        // "scan.hdr" keeps its first five characters and becomes "scan.img". The length test
        // prevents size() - 3 from wrapping round for shorter names, whose text then serves only
        // for the warning.
        const std::string imageName = name.size() >= 3 ? name.substr(0, name.size() - 3) + "img" : name;
        AnalyzeInfoFile image;
        if (name.size() >= 3 && AnalyzeInfoRegularFile(imageName)) image.file = std::fopen(imageName.c_str(), "rb");
        if (image.file != nullptr) {
            // Only the length is wanted, so the stream is closed right after. If the seek or
            // ftello fails, the value is -1 and the field stays empty without a warning.
            if (fseeko(image.file, 0, SEEK_END) == 0) imageLength = ftello(image.file);
            std::fclose(image.file);
            image.file = nullptr;
        } else {
            WarnMsgTxt(("Could not find 'img' file(" + imageName + "). 'ImgFileSize' field will be empty").c_str());
        }

        // For a little-endian file with 'ieee-be' requested, the first test reads 348 as
        // 1543569408 and fails. The warning names 'ieee-le', swap turns false and the second test
        // passes.
        if (!IsAnalyze75Header(header.file, swap)) {
            if (supplied)
                WarnMsgTxt((std::string("Wrong byte order argument. Using '") + ByteOrderName(!swap) + "' Instead.")
                               .c_str());
            // Flipped only after the warning, whose text is built from !swap.
            swap = !swap;
            Require(IsAnalyze75Header(header.file, swap),
                    "Failed to verify header file. Make sure your file is a Analyze 7.5 header");
        }
        Analyze75Header h;
        // Relies on the successful test having left the stream at offset 0.
        ReadAnalyze75Header(header.file, h, swap);
        std::fclose(header.file);
        header.file = nullptr;

        // Entry 0 is not an extent and is skipped: {4, 64, 64, 20, 1, 0, 0, 0} gives 64, 64, 20,
        // 1. The pixel sizes are filtered separately, so the two lists can differ in length.
        std::vector<short> dims;
        for (int i = 1; i <= 7; ++i)
            if (h.Dimensions[i] > 0) dims.push_back(h.Dimensions[i]);
        std::vector<float> pixels;
        for (int i = 1; i <= 7; ++i)
            if (h.PixelDimensions[i] > 0.0f) pixels.push_back(h.PixelDimensions[i]);

        unsigned int one[1] = {1};
        AutoPtr<myStructArray> info = CreateMyStructArray(1, one, 45, kAnalyzeInfoFields);
        // The struct is handed over before it is filled; the fields set through info afterwards
        // still reach the caller because both refer to the same array.
        AssignOutput(outputs, info, 0);
        info->SetField(0, 0, CreateMyString(name.c_str()));
        info->SetField(0, 4, CreateMyString("Analyze"));
        info->SetField(0, 5, CreateMyString("7.5"));
        // Stored as int64 because an image file can exceed the int32 range.
        if (imageLength >= 0) info->SetField(0, 3, CreateMyScalar<std::int64_t>(imageLength));
        info->SetField(0, 2, CreateMyScalar<int>(h.HdrFileSize));
        info->SetField(0, 11, CreateMyFixedString(h.HdrDataType, 10));
        info->SetField(0, 12, CreateMyFixedString(h.DatabaseName, 18));
        info->SetField(0, 13, CreateMyScalar<int>(h.Extents));
        info->SetField(0, 14, CreateMyScalar<short>(h.SessionError));
        // Only the letter 'r' counts as regular; any other byte gives 0.
        info->SetField(0, 15, CreateMyScalar<bool>(h.Regular == 'r'));
        info->SetField(0, 16, AnalyzeInfoRow<short>(dims));
        // With no extents at all, Width and Height are both empty. Height creates its own empty
        // array below, so one array is never placed in two fields.
        const AutoPtr<myArray> noExtent = CreateMyMatrix(Size2d<int>(0, 0), MyType(mtInt16), false);
        info->SetField(0, 6, dims.size() > 0 ? CreateMyScalar<short>(dims[0]) : noExtent);
        info->SetField(0, 7, dims.size() > 1 ? CreateMyScalar<short>(dims[1])
                                             : CreateMyMatrix(Size2d<int>(0, 0), MyType(mtInt16), false));
        info->SetField(0, 8, CreateMyScalar<short>(h.BitDepth));
        info->SetField(0, 17, CreateMyFixedString(h.VoxelUnits, 4));
        info->SetField(0, 18, CreateMyFixedString(h.CalibrationUnits, 8));
        info->SetField(0, 19, CreateMyString(DataTypeName(h.ImgDataType)));
        info->SetField(0, 9, CreateMyString(ColorTypeName(h.ImgDataType)));
        // Uses swap as corrected by the header test, so the field tells the order actually read
        // and not the one requested. Analyze75ReadMex decides on byte reversal from this text.
        info->SetField(0, 10, CreateMyString(ByteOrderName(swap)));
        info->SetField(0, 20, AnalyzeInfoRow<float>(pixels));
        info->SetField(0, 21, CreateMyScalar<float>(h.VoxelOffset));
        info->SetField(0, 22, CreateMyScalar<float>(h.CalibrationMax));
        info->SetField(0, 23, CreateMyScalar<float>(h.CalibrationMin));
        info->SetField(0, 24, CreateMyScalar<float>(h.Compressed));
        info->SetField(0, 25, CreateMyScalar<float>(h.Verified));
        info->SetField(0, 26, CreateMyScalar<int>(h.GlobalMax));
        info->SetField(0, 27, CreateMyScalar<int>(h.GlobalMin));
        info->SetField(0, 28, CreateMyFixedString(h.Descriptor, 80));
        info->SetField(0, 29, CreateMyFixedString(h.AuxFile, 24));
        info->SetField(0, 30, CreateMyString(OrientationName(static_cast<unsigned char>(h.Orientation))));
        info->SetField(0, 31, CreateMyFixedString(h.Originator, 10));
        info->SetField(0, 32, CreateMyFixedString(h.Generated, 10));
        info->SetField(0, 33, CreateMyFixedString(h.Scannumber, 10));
        info->SetField(0, 34, CreateMyFixedString(h.PatientID, 10));
        info->SetField(0, 35, CreateMyFixedString(h.ExposureDate, 10));
        info->SetField(0, 36, CreateMyFixedString(h.ExposureTime, 10));
        // These go to fields 37 to 44, so their order must match the names from "Views" to "SMin"
        // that end the field list.
        const int tail[8] = {h.Views, h.VolumesAdded, h.StartField, h.FieldSkip, h.OMax, h.OMin, h.SMax, h.SMin};
        for (int i = 0; i < 8; ++i) info->SetField(0, 37 + i, CreateMyScalar<int>(tail[i]));
    });
}
