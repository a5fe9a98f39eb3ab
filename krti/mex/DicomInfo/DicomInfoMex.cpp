// info = DicomInfoMex(filePath, 'Dictionary', name): the metadata of a DICOM file as an
// N x 1 struct array with the fields "name" and "value", one entry per top-level element:
// the file meta group, then the data set, both in ascending tag order (a sequence is one
// entry). 'Dictionary' is accepted and ignored with a warning: GDCM's dictionaries are
// always used. An element whose conversion fails gives a warning with its text and an
// empty value; the walk goes on. The file is opened once (Common/ReadFile.h: anything but
// a regular file is refused) and walked through its descriptor by DicomFileCheck before
// GDCM reads it: a missing or malformed file fails with "Could not read file: " + path +
// line feed. GDCM reads the file in the DICOM worker process (ReadWorker/ReadClient.h);
// DicomInfoFromFile (Common/DicomFromFile.h) is the reading of a file already open.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gdcmGlobal.h>
#include <gdcmReader.h>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/DicomFileCheck.h"
#include "Common/DicomFileStream.h"
#include "Common/DicomFromFile.h"
#include "ReadWorker/ReadClient.h"
#include "Common/QuietGdcmTraces.h"
#include "Common/ReadFile.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "mex/DicomInfo/DataElement2MyArray.h"
#include "mex/DicomInfo/DataElement2MyStruct.h"

namespace {

gdcm::Global gDicomInfoGlobal;

void DicomInfoWalk(const gdcm::DataSet& set, const gdcm::File& file, const gdcm::DataSet& meta,
                   const gdcm::DataSet& dataSet, const gdcm::Dicts& dicts, const gdcm::Dict& publicDict,
                   AutoPtr<myStructArray>& result, int& nameIndex, int& valueIndex) {
    for (gdcm::DataSet::ConstIterator it = set.Begin(); it != set.End(); ++it) {
        try {
            DataElement2MyStruct(*it, file, meta, dataSet, dicts, publicDict, result, nameIndex, valueIndex);
        } catch (const Exception& e) {
            CSafeVector<char> text(static_cast<int>(e.GetErrMessageLength()) + 1);
            e.GetErrMessage(text.GetData());
            WarnMsgTxt(text.GetData());
            valueIndex = nameIndex;
        }
    }
}

// The reading of the file at source, walked (DicomFileCheck) into facts: GDCM's reading and
// the output.
void DicomInfoWalked(CSafeVector<mxArray*>& outputs, const DicomSource& source, const DicomFileFacts& facts) {
    gdcm::Reader reader;
    DicomFileStream stream(source.fd, facts.fileSize);
    if (facts.implicitUnderExplicit) stream.Show(facts.transferSyntaxAt, DicomImplicitSyntaxValue(facts));
    reader.SetStream(stream);
    const std::string refused = "Could not read file: " + source.path + "\n";
    // A set the walk read in implicit VR under an explicit syntax, given to GDCM as
    // implicit: its own syntax back, and GDCM's parse only where it is the walk's.
    Exception::Verify(reader.Read() && DicomTakeParse(reader.GetFile(), facts), refused.c_str(), __FILE__, __LINE__,
                      0);
    const gdcm::File& file = reader.GetFile();
    const gdcm::DataSet& meta = file.GetHeader();
    const gdcm::DataSet& dataSet = file.GetDataSet();
    const gdcm::Dicts& dicts = gDicomInfoGlobal.GetDicts();
    const gdcm::Dict& publicDict = dicts.GetPublicDict();

    unsigned int n = static_cast<unsigned int>(meta.Size() + dataSet.Size());
    AutoPtr<myStructArray> result = CreateMyStructArray(1, &n, 2, GetMetadataFieldNames());
    AssignOutput(outputs, result, 0);
    int nameIndex = 0, valueIndex = 0;
    DicomInfoWalk(meta, file, meta, dataSet, dicts, publicDict, result, nameIndex, valueIndex);
    DicomInfoWalk(dataSet, file, meta, dataSet, dicts, publicDict, result, nameIndex, valueIndex);
}

// The call; in a worker (the host's side: arguments and the file's walk here, the rest in
// the worker) or in this process (the worker's side).
void DicomInfoBody(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[], bool inWorker) {
    RunMexBody([&] {
        QuietGdcmTraces();
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("DicomInfo", nlhs, 1, 1, nrhs, 1, 3, 0);
        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        const AutoPtr<myA> dictionary = ParsePropertyValues("Dictionary", args, AutoPtr<myA>(), csChar, atVector);
        if (dictionary.Get() != nullptr)
            WarnMsgTxt("Currently, custom dictionary is not supprted. Standard dictionary will be used instead");
        ArgumentTable table(args.GetSize());
        table.names[0] = "FilePath";
        table.classes[0] = csChar;
        table.attributes[0] = atNonEmpty | atVector | atReal | atImage;
        for (int i = 1; i < args.GetSize(); ++i) table.names[i] = nullptr;
        CheckArguments(args, table, 0);
        const std::string path = GetStdString(AutoPtr<myArray>(args[0]));

        // The file is opened once (a path that does not name a regular file is refused
        // here); everything after reads this descriptor.
        const ReadFile opened(path);
        DicomFileFacts facts;
        DicomFileCheck(opened.Fd(), path, &facts);
        if (inWorker) {
            mxArray* text = _mx2qv_CreateString(path.c_str());
            Require(text != nullptr, "Memory allocation failed");
            struct Text {
                mxArray* a;
                ~Text() { _mx2qv_DestroyArray(a); }
            } owned{text};
            ReadCall call;
            call.job = ReadJob::kDicomInfo;
            call.file = opened.Fd();
            call.inputs = {text, nullptr};
            call.outputs = 1;
            call.workBytes = facts.fileSize;
            // The metadata of every element: names, values and their arrays, a few tens of
            // bytes for each byte of the smallest elements.
            call.replyBytes = (std::uint64_t(64) << 20) + 64 * facts.fileSize;
            call.refused = "Could not read file: " + path + "\n";
            ReadWorkerCall(call, [&](std::vector<mxArray*>& got, const char*, std::uint64_t) { std::swap(plhs[0], got[0]); });
            return;
        }
        DicomInfoWalked(outputs, DicomSource{opened.Fd(), path}, facts);
    });
}

}  // namespace

void DicomInfoFromFile(int nlhs, mxArray* plhs[], int fd, const std::string& path) {
    RunMexBody([&] {
        QuietGdcmTraces();
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("DicomInfo", nlhs, 1, 1, 1, 1, 3, 0);
        DicomFileFacts facts;
        DicomFileCheck(fd, path, &facts);
        DicomInfoWalked(outputs, DicomSource{fd, path}, facts);
    });
}

// The entry point, which asks the worker, is the library's export (this file is compiled
// with hidden visibility: the reading in it is not).
#pragma GCC visibility push(default)
extern "C" void DicomInfoMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    DicomInfoBody(nlhs, plhs, nrhs, prhs, true);
}
#pragma GCC visibility pop

// The reading itself, in the calling process: the in-process fuzz target. Not exported: the worker and the fuzz targets link it from the library's
// archive (KrtiCodeStatic), and no caller of the library reads a file in its own process.
extern "C" __attribute__((visibility("hidden")))
void DicomInfoInProcess(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    DicomInfoBody(nlhs, plhs, nrhs, prhs, false);
}
