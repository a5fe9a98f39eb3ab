// A fuzz run over the structure of DICOM files, through both readers, each mutant in a
// forked child under a time and a memory limit: seeds with nested sequences of defined and
// undefined length (implicit and explicit VR, public and private) and encapsulated seeds of
// every syntax GDCM writes with several fragments a frame; mutations that cut the file,
// delete or insert runs of bytes, replace VR codes, damage delimiters at every depth and set
// lengths huge or zero. A crash, a broken contract, a time-out or a memory failure each count
// as a failure and keep their file under /tmp. Then the files that ended the host or took
// gigabytes, and those the run found, each shown failing in GDCM alone and refused by the
// entry points within bounds of memory and time.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include <gdcmImageReader.h>
#include <gdcmReader.h>

#include "Dicom/DicomFuzzSupport.h"


namespace fuzz {

// --- Mutations ---

enum Mutation {
    kCut,           // the file cut at an offset, most often in or after a header
    kDelete,        // a run of bytes taken out
    kInsert,        // a run of random or repeated bytes put in
    kVRCode,        // a VR code replaced: unknown letters, other bytes, another VR
    kDelimiter,     // an item or sequence delimiter damaged, deleted, duplicated or moved
    kHugeLength,    // a length of an element, item or fragment set huge or past the end
    kZeroLength,    // a length set to zero
    kHeaderBytes,   // a byte of a header, or of anywhere, replaced
    kMutationCount
};
const char* const kMutationNames[] = {"cut",          "delete", "insert",      "VR code",
                                      "delimiter",    "huge length", "zero length", "header byte"};

class Mutator {
public:
    Mutator(const std::vector<unsigned char>& seed, bool explicitVR) : seed(seed), pieces(Scanner(seed, explicitVR).pieces) {
        for (const Piece& p : pieces) {
            if (p.kind == kItem || p.kind == kFragment || p.kind == kPixelData || p.kind == kSequence ||
                p.kind == kItemEnd || p.kind == kSequenceEnd)
                structural.push_back(&p);
            if (p.kind == kItemEnd || p.kind == kSequenceEnd) delimiters.push_back(&p);
            if (p.vrCode) (p.at >= 132 && seed[p.at] == 0x02 && seed[p.at + 1] == 0x00 ? metaCodes : codes).push_back(&p);
            if (p.kind != kItemEnd && p.kind != kSequenceEnd) lengths.push_back(&p);
        }
    }

    std::vector<unsigned char> Mutate(Mutation kind, std::mt19937& random) const {
        std::vector<unsigned char> b = seed;
        switch (kind) {
            case kCut: b.resize(Offset(random)); break;
            case kDelete: {
                const std::size_t at = Offset(random);
                const std::size_t n = random() % 4 == 0 ? 1 + random() % 512 : 1 + random() % 16;
                b.erase(b.begin() + long(at), b.begin() + long(std::min(b.size(), at + n)));
                break;
            }
            case kInsert: {
                const std::size_t at = Offset(random);
                const std::size_t n = random() % 4 == 0 ? 1 + random() % 256 : 1 + random() % 16;
                std::vector<unsigned char> run(n);
                static const unsigned char kFills[] = {0x00, 0xFF, 0xFE, 0xE0, 0x20};
                const int style = int(random() % 3);
                const unsigned char fill = random() % 2 ? kFills[random() % 5] : uint8_t(random());
                for (unsigned char& c : run) c = style == 0 ? uint8_t(random()) : fill;
                if (style == 2 && n >= 8) {  // an item header at the start of the run
                    const unsigned char head[8] = {0xFE, 0xFF, 0x00, 0xE0, uint8_t(random()), 0, 0, 0};
                    std::copy(head, head + 8, run.begin());
                }
                b.insert(b.begin() + long(at), run.begin(), run.end());
                break;
            }
            case kVRCode: {
                const Piece* p = codes.empty() || (!metaCodes.empty() && random() % 5 == 0) ? Pick(metaCodes, random)
                                                                                              : Pick(codes, random);
                if (p == nullptr) return Mutate(kHeaderBytes, random);
                static const char* const kKnown[] = {"AE", "AS", "AT", "CS", "DA", "DS", "DT", "FD", "FL", "IS",
                                                     "LO", "LT", "OB", "OD", "OF", "OL", "OV", "OW", "PN", "SH",
                                                     "SL", "SQ", "SS", "ST", "SV", "TM", "UC", "UI", "UL", "UN",
                                                     "UR", "US", "UT", "UV"};
                unsigned char code[2];
                switch (random() % 4) {
                    case 0: code[0] = 'X', code[1] = 'X'; break;
                    case 1: code[0] = 'Z', code[1] = 'q'; break;
                    case 2:
                        for (unsigned char& c : code) {
                            do c = uint8_t(random());
                            while (std::isalpha(c));
                        }
                        break;
                    default: {
                        const char* vr = kKnown[random() % (sizeof kKnown / sizeof *kKnown)];
                        code[0] = uint8_t(vr[0]), code[1] = uint8_t(vr[1]);
                    }
                }
                b[p->at + 4] = code[0];
                b[p->at + 5] = code[1];
                break;
            }
            case kDelimiter: {
                const Piece* p = Pick(delimiters, random);
                if (p == nullptr) return Mutate(kCut, random);
                static const uint16_t kGroups[] = {0xFFFF, 0xFE7F, 0x7FFE, 0xFFFC, 0xFEFF, 0x0000, 0xFFEE};
                static const uint16_t kElements[] = {0xE00E, 0xE00C, 0xE000, 0xE0DD, 0xE00D, 0xE10D, 0x000D};
                static const uint32_t kLengths[] = {1, 2, 4, 8, 16, 0xFFFFFFFF, 0x7FFFFFFF};
                auto put16 = [&](std::size_t at, uint16_t v) {
                    b[at] = uint8_t(v & 0xFF);
                    b[at + 1] = uint8_t(v >> 8);
                };
                const std::vector<unsigned char> header(seed.begin() + long(p->at), seed.begin() + long(p->at + 8));
                switch (random() % 6) {
                    case 0: put16(p->at, kGroups[random() % 7]); break;
                    case 1: put16(p->at + 2, kElements[random() % 7]); break;
                    case 2: {
                        const uint32_t l = random() % 3 == 0 ? uint32_t(random()) : kLengths[random() % 7];
                        for (int k = 0; k < 4; ++k) b[p->at + 4 + k] = uint8_t(l >> (8 * k));
                        break;
                    }
                    case 3: b.erase(b.begin() + long(p->at), b.begin() + long(p->at + 8)); break;
                    case 4: b.insert(b.begin() + long(p->at + 8), header.begin(), header.end()); break;
                    default: {  // moved to another header's place (or the end)
                        b.erase(b.begin() + long(p->at), b.begin() + long(p->at + 8));
                        const Piece* to = Pick(structural, random);
                        std::size_t at = to == nullptr || random() % 8 == 0 ? b.size() : to->at;
                        if (at > p->at) at = at >= 8 ? at - 8 : 0;
                        b.insert(b.begin() + long(std::min(at, b.size())), header.begin(), header.end());
                    }
                }
                break;
            }
            case kHugeLength:
            case kZeroLength: {
                const Piece* p = random() % 3 == 0 ? Pick(lengths, random) : PickLengthOfStructure(random);
                if (p == nullptr) return Mutate(kHeaderBytes, random);
                uint32_t l = 0;
                if (kind == kHugeLength) {
                    const uint32_t size = uint32_t(b.size()), k = uint32_t(random() % 64);
                    const uint32_t options[] = {0xFFFFFFFF, 0xFFFFFFF0, size + k, uint32_t(size - p->HeaderEnd() + k),
                                                0x80000000, 0x7FFFFFFF};
                    l = options[random() % 6];
                    if (p->lengthSize == 2) l = random() % 2 ? 0xFFFF : 0xFFF0;
                }
                for (int k = 0; k < p->lengthSize; ++k) b[p->lengthAt + k] = uint8_t(l >> (8 * k));
                break;
            }
            case kHeaderBytes:
            default: {
                const Piece* p = Pick(pieces, random);
                if (p == nullptr || random() % 4 == 0) {
                    b[128 + random() % (b.size() - 128)] = uint8_t(random());
                } else {
                    const std::size_t at = p->at + random() % (p->HeaderEnd() - p->at);
                    b[at] = random() % 2 ? uint8_t(random()) : uint8_t(b[at] ^ (1u << (random() % 8)));
                }
            }
        }
        return b;
    }

private:
    template <class T>
    static const Piece* Pick(const std::vector<T>& from, std::mt19937& random) {
        if (from.empty()) return nullptr;
        const T& p = from[random() % from.size()];
        if constexpr (std::is_pointer_v<T>) {
            return p;
        } else {
            return &p;
        }
    }
    const Piece* PickLengthOfStructure(std::mt19937& random) const {
        std::vector<const Piece*> s;
        for (const Piece* p : structural)
            if (p->kind == kItem || p->kind == kFragment || p->kind == kSequence || p->kind == kPixelData) s.push_back(p);
        return Pick(s, random);
    }
    // An offset in the file: two times in three in or just after a header of the structure
    // (pixel data, sequences, items, fragments, delimiters), else anywhere past the preamble.
    std::size_t Offset(std::mt19937& random) const {
        const Piece* p = Pick(structural, random);
        std::size_t at;
        if (p != nullptr && random() % 3 != 0) {
            const long from = long(p->at) - 2, span = long(p->HeaderEnd() - p->at) + 26;
            at = std::size_t(std::max(0L, from + long(random() % std::size_t(span))));
        } else {
            at = 128 + random() % (seed.size() - 127);
        }
        return std::min(at, seed.size());
    }

    const std::vector<unsigned char>& seed;
    std::vector<Piece> pieces;
    std::vector<const Piece*> structural, delimiters, codes, metaCodes, lengths;
};

// --- The run ---

struct Totals {
    long mutants = 0, readReads = 0, infoReads = 0, crashes = 0, broken = 0, timeOuts = 0, memory = 0,
         allocationRefusals = 0;
    long worstGrowthMB = 0;  // of the mutants that passed
    double slowest = 0;
    std::map<std::string, long> failuresByMutation;
    long Failures() const { return crashes + broken + timeOuts + memory; }
};

// Every seed read first (both readers must read it), then its mutants: perKind mutants of
// each mutation, or (perKind 0) mutants of mutations drawn at random. A mutant's generator
// is seeded by (generator seed, seed index, mutant index), so that a kept file can be made
// again; a failing one is kept as /tmp/krt_dicom_fuzz_<generator seed>_<seed>_<index>.dcm.
void Run(DicomTempDir& dir, unsigned generatorSeed, int perKind, int mutants, const Limits& limits, Totals& totals) {
    const std::vector<Seed> seeds = MakeSeeds(dir);
    const std::string path = dir.File("mutant.dcm");
    for (std::size_t si = 0; si < seeds.size(); ++si) {
        const Seed& s = seeds[si];
        WriteBytes(path, s.bytes);
        const ReadOutcome seedRead = ReadBothLimited(path, limits);
        if (!seedRead.readOk || !seedRead.infoOk || seedRead.Failed(limits)) {
            ADD_FAILURE() << "seed " << s.name << " does not read with both readers: " << seedRead.What(limits)
                          << " read " << seedRead.readOk << ", info " << seedRead.infoOk << " " << seedRead.run.note;
            continue;
        }
        const Mutator mutator(s.bytes, s.explicitVR);
        const int count = perKind > 0 ? perKind * kMutationCount : mutants;
        for (int m = 0; m < count; ++m) {
            std::seed_seq sequence{generatorSeed, unsigned(si), unsigned(m)};
            std::mt19937 random(sequence);
            const Mutation kind = perKind > 0 ? Mutation(m / perKind) : Mutation(random() % kMutationCount);
            const std::vector<unsigned char> mutant = mutator.Mutate(kind, random);
            WriteBytes(path, mutant);
            const ReadOutcome o = ReadBothLimited(path, limits);
            ++totals.mutants;
            totals.readReads += o.readOk;
            totals.infoReads += o.infoOk;
            totals.allocationRefusals += o.allocation;
            if (!o.Failed(limits)) {
                totals.worstGrowthMB = std::max(totals.worstGrowthMB, o.run.GrowthMB());
                totals.slowest = std::max(totals.slowest, o.run.seconds);
                continue;
            }
            totals.crashes += o.Crashed();
            totals.broken += o.broken;
            totals.timeOuts += o.run.timedOut;
            totals.memory += o.MemoryFailure(limits);
            ++totals.failuresByMutation[kMutationNames[kind]];
            const std::string kept = "/tmp/krt_dicom_fuzz_" + std::to_string(generatorSeed) + "_" + Slug(s.name) + "_" +
                                     std::to_string(m) + ".dcm";
            WriteBytes(kept, mutant);
            ADD_FAILURE() << "seed " << s.name << ", " << kMutationNames[kind] << " mutant " << m << ": " << o.What(limits)
                          << " (" << std::lround(o.run.seconds * 1000) << " ms, " << o.run.GrowthMB() << " MB), kept as " << kept;
        }
    }
}

void Print(const Totals& t) {
    std::printf("DICOM structural fuzz: %ld mutants, DicomRead read %ld, DicomInfo read %ld, %ld crashes, "
                "%ld time-outs, %ld memory failures, %ld broken contracts; %ld \"Memory allocation failed\"; "
                "of those that passed, slowest %.2f s, largest growth %ld MB\n",
                t.mutants, t.readReads, t.infoReads, t.crashes, t.timeOuts, t.memory, t.broken, t.allocationRefusals,
                t.slowest, t.worstGrowthMB);
    for (const auto& [kind, n] : t.failuresByMutation) std::printf("  failures of %s mutations: %ld\n", kind.c_str(), n);
}

}  // namespace fuzz

class DicomFuzzTest : public EntryPointTest {
protected:
    DicomTempDir dir;
};

// Every seed reads; a few mutants of each seed and mutation, fixed generator seed, none
// crashes, hangs, takes unbounded memory or breaks the contract.
TEST_F(DicomFuzzTest, StructuralMutantsNeverCrashHangOrBloat) {
    fuzz::Totals totals;
    fuzz::Run(dir, 20261218, 4, 0, fuzz::FuzzLimits(), totals);
    fuzz::Print(totals);
    EXPECT_GT(totals.mutants, 0);
    EXPECT_EQ(totals.Failures(), 0);
}

// The long run, a developer tool: KRT_DICOM_FUZZ_MUTANTS mutants a seed (default 300),
// KRT_DICOM_FUZZ_SEED the generator's seed (default 1), and the limits of FuzzLimits.
TEST_F(DicomFuzzTest, DISABLED_LongFuzzRunStructural) {
    const char* mutants = std::getenv("KRT_DICOM_FUZZ_MUTANTS");
    const char* seed = std::getenv("KRT_DICOM_FUZZ_SEED");
    fuzz::Totals totals;
    fuzz::Run(dir, seed != nullptr ? unsigned(std::atol(seed)) : 1u, 0, mutants != nullptr ? std::atoi(mutants) : 300,
              fuzz::FuzzLimits(), totals);
    fuzz::Print(totals);
    EXPECT_EQ(totals.Failures(), 0);
}


namespace fuzz {

// GDCM 3.0.21 alone on the file, in a child: its parser (what DicomInfo reads the data set
// with), or its image reader and the pixel buffer (what DicomRead reads with). 0 read, 1
// refused, 2 buffer refused, 128 + signal when it died.
int GdcmAloneBody(const std::string& path, bool image) {
    if (std::freopen("/dev/null", "w", stderr) == nullptr) return 16;
    std::signal(SIGSEGV, SIG_DFL);  // a sanitizer's handler would turn the signal into an exit
    std::signal(SIGBUS, SIG_DFL);
    std::signal(SIGFPE, SIG_DFL);
    if (!image) {
        gdcm::Reader reader;
        reader.SetFileName(path.c_str());
        return reader.Read() ? 0 : 1;
    }
    gdcm::ImageReader reader;
    reader.SetFileName(path.c_str());
    if (!reader.Read()) return 1;
    std::vector<char> buffer(reader.GetImage().GetBufferLength());
    return reader.GetImage().GetBuffer(buffer.data()) ? 0 : 2;
}
int GdcmAlone(const std::string& path, bool image) {
    return RunInChild([&] { return GdcmAloneBody(path, image); });
}

// One entry point on the file in a limited child: 0 when it failed with "Could not read
// file: " + path + line feed, the live count back; 1 when it read the file; 2 another error.
ChildRun OneReaderLimited(const char* name, const std::string& path, const Limits& limits) {
    return RunLimited(
        [&](int noteFd) {
            if (std::freopen("/dev/null", "w", stderr) == nullptr) return 3;
            zoraru::Array file = zoraru::MakeChar(path);
            const long before = zoraru::LiveArrays();
            zoraru::Result r = ReadCallInProcess(name, 1, {file.get()});
            const bool ok = r.ok();
            Note(noteFd, r.error);
            r.outputs.clear();
            if (zoraru::LiveArrays() != before) return 4;
            if (ok) return 1;
            return r.error == Msg("Could not read file: " + path + "\n") ? 0 : 2;
        },
        limits);
}

// GDCM's parser or image reader alone on the file in a limited child, measured.
ChildRun GdcmAloneLimited(const std::string& path, bool image, const Limits& limits) {
    return RunLimited([&](int) { return GdcmAloneBody(path, image); }, limits);
}

// The file is refused by both readers (each in its own child, measured) with "Could not
// read file: " + path + line feed, within a small multiple of the file's size and the
// image it declares (imageBytes) above the size at fork, and a few seconds. Whether both
// were: only then is the file read again in the test's own process.
bool ExpectBoundedRefusal(const std::string& path, std::size_t imageBytes) {
    const long boundMB = long((8 * ReadBytes(path).size() + imageBytes) >> 20) + 64;
    const double seconds = 5;
    Limits measured;
    measured.seconds = 60;
    bool refused = true;
    for (const char* name : {"DicomInfoMex", "DicomReadMex"}) {
        SCOPED_TRACE(name);
        const ChildRun run = OneReaderLimited(name, path, measured);
        EXPECT_LE(run.GrowthMB(), boundMB);
        EXPECT_LE(run.seconds, seconds);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exitCode, 0) << run.note;
        refused = refused && run.GrowthMB() <= boundMB && run.seconds <= seconds && !run.timedOut && run.signal == 0 &&
                  run.exitCode == 0;
    }
    return refused;
}

// An implicit-VR little-endian file of the 4 x 6 image holding sequences of undefined
// length: a private one whose undefined-length item holds another private sequence of an
// undefined-length item, or an RT structure set's ROI Contour Sequence whose
// undefined-length item holds a Contour Sequence of one.
std::vector<unsigned char> ImplicitNested(bool rtStructureSet) {
    DicomBytes d;
    d.Start(kImplicitLE);
    d.explicitVR = false;
    d.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    d.Text(0x0008, 0x0060, "CS", "OT");
    d.GreyImageModule(4, 6);
    std::vector<unsigned char> s;
    if (rtStructureSet) {
        s = Sequence(false, 0x3006, 0x0039, false,
                     {Item(false, {Elem(false, 0x3006, 0x002A, "IS", "255\\0\\0"),
                                   Sequence(false, 0x3006, 0x0040, false,
                                            {Item(false, {Elem(false, 0x3006, 0x0042, "CS", "POINT"),
                                                          Elem(false, 0x3006, 0x0046, "IS", "1"),
                                                          Elem(false, 0x3006, 0x0050, "DS", "1\\2\\3")})}),
                                   Elem(false, 0x3006, 0x0084, "IS", "1")})});
    } else {
        s = Join({Elem(false, 0x0029, 0x0010, "LO", "KRT FUZZ"),
                  Sequence(false, 0x0029, 0x1010, false,
                           {Item(false, {Elem(false, 0x0029, 0x0010, "LO", "KRT FUZZ"),
                                         Sequence(false, 0x0029, 0x1020, false,
                                                  {Item(false, {Elem(false, 0x0029, 0x1030, "LO", "A")})})})})});
    }
    d.Raw(s.data(), s.size());
    d.GreyPixelData(4, 6);
    return d.b;
}

}  // namespace fuzz


// The files that ended the host or took gigabytes. Each is shown on GDCM 3.0.21 alone in a
// child, and refused by the entry points with "Could not read file: " + path + line feed,
// the live count back:
// - implicit VR, nested sequences of undefined length, the item delimiter closing the inner
//   item damaged (its group FFFF, FE7F or 7FFE, its element E00E or FFFF): GDCM's parser
//   asserts (DataSet::ReadNested); both readers;
// - RLE Lossless RGB whose encapsulated pixel data holds only an empty basic offset table,
//   then the file ends: GDCM's image reader asserts when it takes the pixels; DicomRead;
// - a JPEG baseline file of 10 KB with an SL element's code changed to "XX": GDCM takes
//   gigabytes and seconds before it refuses it; both readers, in a child, must stay within
//   a small multiple of the file and the image it declares, and a few seconds.
TEST_F(DicomFuzzTest, FilesThatEndedTheHostOrTookGigabytesAreRefused) {
    const fuzz::Limits limits = fuzz::FuzzLimits();
    auto refusedByBoth = [&](const std::string& path, bool info) {
        const fuzz::ReadOutcome o = fuzz::ReadBothLimited(path, limits);
        ASSERT_FALSE(o.Failed(limits)) << o.What(limits);
        EXPECT_FALSE(o.readOk);
        if (info) {
            EXPECT_FALSE(o.infoOk);
        }
        zoraru::Array file = Text(path);
        const std::string couldNot = Msg("Could not read file: " + path + "\n");
        EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), couldNot);
        if (info) {
            EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {file.get()}), couldNot);
        }
    };
    // Nested sequences, the inner item's delimiter damaged.
    struct Damage {
        const char* what;
        std::size_t at;  // offset in the delimiter
        std::vector<unsigned char> bytes;
    };
    const Damage damages[] = {
        {"group FFFF", 0, {0xFF, 0xFF}},
        {"group FE7F", 0, {0x7F, 0xFE}},
        {"group 7FFE", 0, {0xFE, 0x7F}},
        {"element E00E", 2, {0x0E, 0xE0}},
        {"element FFFF", 2, {0xFF, 0xFF}},
    };
    for (bool rt : {false, true}) {
        const std::vector<unsigned char> seed = fuzz::ImplicitNested(rt);
        const std::string path = dir.File("nested.dcm");
        WriteBytes(path, seed);
        ASSERT_EQ(fuzz::GdcmAlone(path, false), 0);
        const fuzz::ReadOutcome sound = fuzz::ReadBothLimited(path, limits);
        ASSERT_TRUE(sound.readOk && sound.infoOk && !sound.Failed(limits)) << sound.What(limits);
        // The first item delimiter in the file closes the innermost item.
        const std::vector<fuzz::Piece> pieces = fuzz::Scanner(seed, false).pieces;
        const auto inner = std::find_if(pieces.begin(), pieces.end(), [](const fuzz::Piece& p) { return p.kind == fuzz::kItemEnd; });
        ASSERT_NE(inner, pieces.end());
        ASSERT_EQ(inner->depth, 2);
        for (const Damage& k : damages) {
            SCOPED_TRACE(std::string(rt ? "ROI Contour Sequence, " : "private sequence, ") + k.what);
            std::vector<unsigned char> b = seed;
            std::copy(k.bytes.begin(), k.bytes.end(), b.begin() + long(inner->at + k.at));
            WriteBytes(path, b);
            EXPECT_GE(fuzz::GdcmAlone(path, false), 128);
            refusedByBoth(path, true);
        }
    }
    // RLE RGB: the offset table item, then the end of the file.
    {
        SCOPED_TRACE("RLE RGB, an empty offset table and the end of the file");
        const std::string path = dir.File("rle.dcm");
        const fuzz::EncodedSpec rle = {"RLE RGB", gdcm::TransferSyntax::RLELossless, 8, 8, 3, 1, false};
        std::vector<unsigned char> b = fuzz::Encode(path, rle, 12, 16);
        ASSERT_FALSE(b.empty());
        const std::vector<fuzz::Piece> pieces = fuzz::Scanner(b, true).pieces;
        const auto table = std::find_if(pieces.begin(), pieces.end(), [](const fuzz::Piece& p) { return p.kind == fuzz::kFragment; });
        ASSERT_NE(table, pieces.end());
        ASSERT_EQ(table->length, 0u);
        b.resize(table->HeaderEnd());
        WriteBytes(path, b);
        EXPECT_GE(fuzz::GdcmAlone(path, true), 128);
        refusedByBoth(path, false);
    }
    // JPEG baseline with an SL element marked "XX".
    {
        const std::string path = dir.File("xx.dcm");
        const fuzz::EncodedSpec baseline = {"JPEG baseline", gdcm::TransferSyntax::JPEGBaselineProcess1, 8, 8, 1, 1, false};
        const int32_t x0 = 1000;
        const unsigned rows = 64, columns = 96;
        std::vector<unsigned char> b = fuzz::Encode(path, baseline, rows, columns, [&](gdcm::DataSet& ds) {
            AddDicomElement(ds, 0x0018, 0x6020, gdcm::VR::SL, &x0, 4);  // Reference Pixel X0
        });
        ASSERT_FALSE(b.empty());
        const std::vector<unsigned char> code = {0x18, 0x00, 0x20, 0x60, 'S', 'L'};
        const auto at = std::search(b.begin(), b.end(), code.begin(), code.end());
        ASSERT_NE(at, b.end());
        at[4] = 'X';
        at[5] = 'X';
        WriteBytes(path, b);
        EXPECT_GT(b.size(), 9000u);
        EXPECT_LT(b.size(), 12000u);
        // GDCM alone on the file takes what the readers must not.
        fuzz::Limits measured;
        measured.seconds = 60;
        const fuzz::ChildRun gdcmAlone = fuzz::GdcmAloneLimited(path, false, measured);
        EXPECT_TRUE(gdcmAlone.GrowthMB() > 256 || gdcmAlone.seconds > 5 || gdcmAlone.signal != 0)
            << gdcmAlone.GrowthMB() << " MB, " << gdcmAlone.seconds << " s";
        if (fuzz::ExpectBoundedRefusal(path, rows * columns)) {
            zoraru::Array file = Text(path);
            EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {file.get()}), Msg("Could not read file: " + path + "\n"));
            EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), Msg("Could not read file: " + path + "\n"));
        }
    }
}

// What the structural fuzz run found beyond those, on files built in the test, each shown on
// GDCM 3.0.21 alone, and refused by both readers with "Could not read file: " + path + line
// feed within the bounds of memory and time:
// - the sequence delimiter of encapsulated pixel data with a length other than 0: GDCM
//   allocates that length (gigabytes for a file of 1 KB);
// - a one-frame JPEG image in two fragments without the sequence delimiter: GDCM's JPEG
//   decoder asserts on the count of fragments;
// - JPEG-LS pixel data cut after its offset table of one entry: GDCM asserts on the fragment
//   it has no value for.
TEST_F(DicomFuzzTest, FilesTheStructuralRunFoundAreRefused) {
    enum Failure { kGdcmBloats, kGdcmImageDies };
    struct Case {
        std::string what;
        std::vector<unsigned char> bytes;
        Failure failure;
        std::size_t imageBytes;
    };
    std::vector<Case> cases;
    const std::string encoded = dir.File("encoded.dcm");
    auto seed = [&](const fuzz::EncodedSpec& spec, bool split) {
        std::vector<unsigned char> b = fuzz::Encode(encoded, spec, 12, 16);
        EXPECT_FALSE(b.empty()) << spec.name;
        return b.empty() ? b : fuzz::Refragment(b, split);
    };
    using TS = gdcm::TransferSyntax;
    const fuzz::EncodedSpec j2k = {"JPEG 2000", TS::JPEG2000Lossless, 16, 16, 1, 1, true};
    const fuzz::EncodedSpec baseline = {"JPEG baseline", TS::JPEGBaselineProcess1, 8, 8, 1, 1, true};
    const fuzz::EncodedSpec jpegLS = {"JPEG-LS", TS::JPEGLSLossless, 16, 12, 1, 1, true};
    for (uint32_t length : {0x7FFFFFFFu, 0xF0000000u}) {
        std::vector<unsigned char> b = seed(j2k, true);
        ASSERT_GE(b.size(), 8u);
        for (int k = 0; k < 4; ++k) b[b.size() - 4 + k] = uint8_t(length >> (8 * k));
        cases.push_back({"JPEG 2000, the sequence delimiter of length " + std::to_string(length), b, kGdcmBloats, 12 * 16 * 2});
    }
    {
        std::vector<unsigned char> b = seed(baseline, true);
        ASSERT_GE(b.size(), 8u);
        b.resize(b.size() - 8);
        cases.push_back({"JPEG baseline, one frame in two fragments, no sequence delimiter", b, kGdcmImageDies, 12 * 16});
    }
    {
        std::vector<unsigned char> b = seed(jpegLS, false);
        const std::vector<fuzz::Piece> pieces = fuzz::Scanner(b, true).pieces;
        const auto table = std::find_if(pieces.begin(), pieces.end(), [](const fuzz::Piece& p) { return p.kind == fuzz::kFragment; });
        ASSERT_NE(table, pieces.end());
        ASSERT_EQ(table->length, 4u);
        b.resize(table->HeaderEnd() + 4);
        cases.push_back({"JPEG-LS, an offset table of one entry and the end of the file", b, kGdcmImageDies, 12 * 16 * 2});
    }
    fuzz::Limits measured;
    measured.seconds = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("found.dcm");
        WriteBytes(path, c.bytes);
        if (c.failure == kGdcmBloats) {
            const fuzz::ChildRun alone = fuzz::GdcmAloneLimited(path, false, measured);
            EXPECT_GT(alone.GrowthMB(), 256) << alone.seconds << " s";
        } else {
            EXPECT_EQ(fuzz::GdcmAlone(path, false), 0);
            EXPECT_GE(fuzz::GdcmAlone(path, true), 128);
        }
        if (!fuzz::ExpectBoundedRefusal(path, c.imageBytes)) continue;
        zoraru::Array file = Text(path);
        EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), Msg("Could not read file: " + path + "\n"));
        EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {file.get()}), Msg("Could not read file: " + path + "\n"));
    }
}
