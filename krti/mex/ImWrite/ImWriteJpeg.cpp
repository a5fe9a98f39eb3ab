// The image writer's JPEG encoder over the planes (ImWriteJpeg.h).
//
// FreeImage's own encoder takes a bitmap: the planes moved into its bottom-up scan lines
// with red and blue swapped, then each line copied out again and swapped back before the
// encoder sees it. Here the encoder is handed its rows straight from the planes instead,
// with the settings FreeImage gives it (jpeg_set_defaults, the density, jpeg_set_quality
// with baseline tables), so that the same bytes come out: on one thread a band of
// kStripRows at a time through a buffer that stays in the cache; on a pool of several, the
// pool moves the next batch of bands out of the planes while the calling thread encodes
// this one (the bands hold the same rows whoever moved them).
#include "mex/ImWrite/ImWriteJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

#include "Common/FreeImageAPI.h"
#include "Common/WrittenFile.h"
#include "Exception.h"
#include "MatLink.h"
#include "PoolArena.h"
#include "krtmem.h"

namespace {

// Rows moved out of the planes at a time (a band): a multiple of the encoder's 16-row
// band of 2 x 2 subsampled chroma, and a whole cache line of every column it reads.
constexpr int kStripRows = 64;
// On a pool, rows are moved out a batch of this many bands ahead of the encoder.
constexpr int kBatchStrips = 4;
// The encoded bytes go to the file in pieces this large.
constexpr std::size_t kOutBytes = std::size_t{1} << 20;

// The encoder's error manager: the first text it reports is kept (as FreeImage's message
// handler keeps it), and an error ends the encoding at the jump.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool said;
    char text[JMSG_LENGTH_MAX];
};

void JpegSay(j_common_ptr c) {
    JpegErrors* e = reinterpret_cast<JpegErrors*>(c->err);
    if (e->said) return;
    c->err->format_message(c, e->text);
    e->said = true;
}

void JpegStop(j_common_ptr c) {
    JpegSay(c);
    std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1);
}

// The encoder's destination: a buffer handed to the file's output whenever it fills, and
// at the end (the output never fails the encoder; it tells at the end whether every byte
// reached the file).
struct JpegOut {
    jpeg_destination_mgr manager;
    WrittenFileOutput* file;
    JOCTET* buffer;
};

void JpegOutStart(j_compress_ptr c) {
    JpegOut* o = reinterpret_cast<JpegOut*>(c->dest);
    o->manager.next_output_byte = o->buffer;
    o->manager.free_in_buffer = kOutBytes;
}

boolean JpegOutFull(j_compress_ptr c) {
    JpegOut* o = reinterpret_cast<JpegOut*>(c->dest);
    o->file->Write(o->buffer, kOutBytes);
    JpegOutStart(c);
    return TRUE;
}

void JpegOutEnd(j_compress_ptr c) {
    JpegOut* o = reinterpret_cast<JpegOut*>(c->dest);
    o->file->Write(o->buffer, kOutBytes - o->manager.free_in_buffer);
}

// Everything one encoding holds, released by its destructor. The encoder's jump lands in
// the small function that made the encoder call (JpegBegin, JpegRows, JpegEnd): it skips
// only the encoder's own frames, never an object of ours.
struct JpegState {
    jpeg_compress_struct encoder;
    JpegErrors errors;
    JpegOut out;
    bool created = false;
    unsigned char* strips = nullptr;
    JpegState() {
        std::memset(&encoder, 0, sizeof encoder);
        std::memset(&errors, 0, sizeof errors);
        std::memset(&out, 0, sizeof out);
    }
    JpegState(const JpegState&) = delete;
    JpegState& operator=(const JpegState&) = delete;
    ~JpegState() {
        if (created) jpeg_destroy_compress(&encoder);
        krtMemFree(strips);
        krtMemFree(out.buffer);
    }
};

// The encoder set up as FreeImage sets it up, its header written; false when it stopped
// (its text says why).
bool JpegBegin(JpegState& s, int rows, int columns, int planeCount, int quality) {
    if (setjmp(s.errors.jump) != 0) return false;
    jpeg_compress_struct& c = s.encoder;
    jpeg_create_compress(&c);
    s.created = true;
    c.dest = &s.out.manager;
    c.image_width = static_cast<JDIMENSION>(columns);
    c.image_height = static_cast<JDIMENSION>(rows);
    c.input_components = planeCount;
    c.in_color_space = planeCount == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    // FreeImage's density: its bitmaps' 2835 dots a metre as dots an inch, rounded.
    c.X_density = c.Y_density = static_cast<UINT16>(0.5 + 0.0254 * 2835);
    c.density_unit = 1;
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    return true;
}

// n rows (rowStep bytes apart from first) to the encoder.
bool JpegRows(JpegState& s, unsigned char* first, std::ptrdiff_t rowStep, int n) {
    if (setjmp(s.errors.jump) != 0) return false;
    JSAMPROW rows[kStripRows];
    for (int done = 0; done < n;) {
        const int k = n - done < kStripRows ? n - done : kStripRows;
        for (int i = 0; i < k; ++i) rows[i] = first + (done + i) * rowStep;
        for (int taken = 0; taken < k;)
            taken += static_cast<int>(jpeg_write_scanlines(&s.encoder, rows + taken, static_cast<JDIMENSION>(k - taken)));
        done += k;
    }
    return true;
}

bool JpegEnd(JpegState& s) {
    if (setjmp(s.errors.jump) != 0) return false;
    jpeg_finish_compress(&s.encoder);
    return true;
}

}  // namespace

void ImWriteJpeg(const unsigned char* planes, std::ptrdiff_t columnStep, int rows, int columns, int planeCount,
                 int flags, int fd, const char* failure) {
    Require(planeCount == 1 || planeCount == 3, "Unsupported channel type");
    // FreeImage's reading of the flags: the low seven bits are the quality, 0 gives 75.
    const int quality = (flags & 0x7F) == 0 ? 75 : (flags & 0x7F);
    JpegState s;
    s.out.buffer = static_cast<JOCTET*>(krtMemAlloc(kOutBytes, 64, 0));
    Require(s.out.buffer != nullptr, "Memory allocation failed");
    // Pieces of kOutBytes go to the file as they come; only the last is held until Finish.
    WrittenFileOutput file(fd, kOutBytes);
    s.out.file = &file;
    s.out.manager.init_destination = JpegOutStart;
    s.out.manager.empty_output_buffer = JpegOutFull;
    s.out.manager.term_destination = JpegOutEnd;
    s.encoder.err = jpeg_std_error(&s.errors.manager);
    s.errors.manager.error_exit = JpegStop;
    s.errors.manager.output_message = JpegSay;
    bool done = JpegBegin(s, rows, columns, planeCount, quality);
    if (done) {
        // The encoder has taken the size: the bands' buffers are allocated now. On a pool
        // of several threads, two batches of bands: the pool moves the next batch out of
        // the planes while the calling thread encodes this one.
        const int threads = GetThreadPoolSize();
        const bool ahead = threads > 1 && rows > kStripRows * kBatchStrips;
        const int bandRows = ahead ? 2 * kBatchStrips * kStripRows : kStripRows;
        const std::ptrdiff_t rowBytes = (static_cast<std::ptrdiff_t>(columns) * planeCount + 63) / 64 * 64;
        s.strips = static_cast<unsigned char*>(krtMemAlloc(static_cast<std::size_t>(rowBytes) * bandRows, 64, 0));
        Require(s.strips != nullptr, "Memory allocation failed");
        static const int kSamples[3] = {0, 1, 2};
        // Rows [r, r + n) into the buffer at `into`.
        const auto move = [&](unsigned char* into, int r, int n) {
            FreeImagePlanesToRows<unsigned char>(planes, columnStep, columns, planeCount, kSamples, planeCount, into,
                                                 rowBytes, r, r + n);
        };
        if (!ahead) {
            for (int r = 0; r < rows && done; r += kStripRows) {
                const int n = rows - r < kStripRows ? rows - r : kStripRows;
                move(s.strips, r, n);
                done = JpegRows(s, s.strips, rowBytes, n);
            }
        } else {
            constexpr int kBatchRows = kBatchStrips * kStripRows;
            const int batches = (rows + kBatchRows - 1) / kBatchRows;
            const auto batch = [&](int b) {
                unsigned char* into = s.strips + static_cast<std::ptrdiff_t>(b % 2) * kBatchRows * rowBytes;
                const int r0 = b * kBatchRows, n = rows - r0 < kBatchRows ? rows - r0 : kBatchRows;
                tbb::parallel_for(tbb::blocked_range<int>(0, (n + kStripRows - 1) / kStripRows, 1),
                                  [&](const tbb::blocked_range<int>& k) {
                                      for (int i = k.begin(); i != k.end(); ++i) {
                                          const int r = r0 + i * kStripRows;
                                          move(into + static_cast<std::ptrdiff_t>(i) * kStripRows * rowBytes, r,
                                               r0 + n - r < kStripRows ? r0 + n - r : kStripRows);
                                      }
                                  });
            };
            ExecuteInPool(threads, [&] {
                batch(0);
                for (int b = 0; b < batches && done; ++b) {
                    tbb::task_group next;
                    if (b + 1 < batches) next.run([&] { batch(b + 1); });
                    const int r0 = b * kBatchRows;
                    done = JpegRows(s, s.strips + static_cast<std::ptrdiff_t>(b % 2) * kBatchRows * rowBytes, rowBytes,
                                    rows - r0 < kBatchRows ? rows - r0 : kBatchRows);
                    next.wait();
                }
            });
        }
    }
    if (done) done = JpegEnd(s);
    if (!file.Finish()) Fail(failure);
    if (s.errors.said) Fail(s.errors.text);
    Require(done, failure);
}
