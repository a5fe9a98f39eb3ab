// The image reader's jobs run for the host (see ImReadJobCall.h).
#include "mex/ImRead/ImReadJobCall.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "Exception.h"
#include "MatLink.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "ReadWorker/ImageReadJobs.h"
#include "ReadWorker/ReadWire.h"

namespace {

const std::uint64_t kImReadMarginBytes = std::uint64_t(48) << 20;

struct ImReadArrays {
    std::vector<mxArray*>& arrays;
    ~ImReadArrays() {
        for (mxArray*& a : arrays)
            if (a != nullptr) _mx2qv_DestroyArray(a);
    }
};

// The answer's three arrays in the jobs' form: a real double row of facts, a text (one
// row of characters at most), anything third (its reader checks it).
ImReadAnswer ImReadAnswerOf(std::vector<mxArray*>& got, const char* raw, std::uint64_t rawSize) {
    auto broken = [] { throw ReadWireBroken("not an image job's answer"); };
    if (got.size() != 3) broken();
    const mxArray* facts = got[0];
    const mxArray* text = got[1];
    if (facts == nullptr || _mx2qv_GetClassID(facts) != 6 || _mx2qv_IsComplex(facts) ||
        _mx2qv_GetNumberOfDimensions(facts) != 2 || _mx2qv_GetM(facts) > 1)
        broken();
    if (text == nullptr || !_mx2qv_IsChar(text) || _mx2qv_GetNumberOfDimensions(text) != 2 || _mx2qv_GetM(text) > 1)
        broken();
    ImReadAnswer a;
    a.facts = static_cast<const double*>(_mx2qv_GetPr(facts));
    a.factCount = std::size_t(_mx2qv_GetM(facts)) * std::size_t(_mx2qv_GetN(facts));
    const std::size_t n = std::size_t(_mx2qv_GetN(text)) * std::size_t(_mx2qv_GetM(text));
    std::string s(n + 1, '\0');
    _mx2qv_GetString(text, s.data(), int(n + 1));
    s.resize(std::strlen(s.c_str()));
    a.text = s;
    a.metadata = &got[2];
    a.raw = raw;
    a.rawSize = rawSize;
    return a;
}

// The in-process reading's raw block: this thread's, kept between calls.
thread_local std::vector<char> tImReadRaw;
thread_local std::uint64_t tImReadRawUsed = 0;
char* ImReadRawHere(std::uint64_t bytes) {
    if (bytes > tImReadRaw.size()) tImReadRaw.resize(std::size_t(bytes));
    tImReadRawUsed = bytes;
    return tImReadRaw.data();
}

}  // namespace

void ImReadRunJob(const ImReadSide& side, const ImReadJob& job, const ImReadTake& take) {
    AutoPtr<myArray> path = CreateMyString(side.path.c_str());
    AutoPtr<myArray> options =
        CreateMyMatrix(Size2d<int>(1, static_cast<int>(job.options.size())), MyType(mtDouble), false);
    if (!job.options.empty()) std::memcpy(options->GetPr(), job.options.data(), job.options.size() * sizeof(double));
    if (side.here) {
        std::vector<mxArray*> got(3, nullptr);
        ImReadArrays destroy{got};
        const mxArray* prhs[2] = {path->GetArray(), options->GetArray()};
        tImReadRawUsed = 0;
        ImageReadInWorker(job.job, 3, got.data(), 2, prhs, side.file, &ImReadRawHere);
        try {
            ImReadAnswer a = ImReadAnswerOf(got, tImReadRawUsed > 0 ? tImReadRaw.data() : nullptr, tImReadRawUsed);
            take(a);
        } catch (const ReadWireBroken&) {
            Fail(side.refused.c_str());
        }
        return;
    }
    ReadCall call;
    call.job = job.job;
    call.file = side.file;
    call.inputs = {path->GetArray(), options->GetArray()};
    call.outputs = 3;
    call.workBytes = job.workBytes;
    // The address space the job may add to the worker's: what its decoding was measured to
    // hold (job.workBytes, per coding), and room for the decoders' and the stream's fixed
    // buffers.
    call.allowanceBytes = job.workBytes + kImReadMarginBytes;
    // The pages' bitmaps of the sizes their walks declared: what the worker hands over whole.
    call.rawBytes = job.rawBytes;
    call.rawWhole = true;
    call.replyBytes = job.replyBytes;
    call.refused = side.refused;
    // The reading's own refusal of what a page holds (its rules, the decoders' evidence,
    // FreeImage's message) is raised once the worker is back among the idle ones, as a
    // worker's own refusal leaves it; an answer not of the jobs' form ends it.
    std::unique_ptr<Exception> refusal;
    ReadWorkerCall(call, [&](std::vector<mxArray*>& got, const char* raw, std::uint64_t rawSize) {
        ImReadAnswer a = ImReadAnswerOf(got, raw, rawSize);
        try {
            take(a);
        } catch (const Exception& e) {
            refusal.reset(new Exception(e));
        }
    });
    if (refusal) refusal->Throw();
}

std::vector<double> ImReadJobFacts(const ImReadSide& side, const ImReadJob& job,
                                   const std::vector<std::pair<double, double>>& ranges, std::string& text) {
    std::vector<double> facts;
    ImReadRunJob(side, job, [&](ImReadAnswer& a) {
        if (a.factCount != ranges.size() || a.rawSize != 0) throw ReadWireBroken("not this job's facts");
        for (std::size_t k = 0; k < ranges.size(); ++k) {
            const double v = a.facts[k];
            if (!(v >= ranges[k].first && v <= ranges[k].second) || v != std::floor(v))
                throw ReadWireBroken("a fact out of its range");
        }
        facts.assign(a.facts, a.facts + a.factCount);
        text = a.text;
    });
    return facts;
}
