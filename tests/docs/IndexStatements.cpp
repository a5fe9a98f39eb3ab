// Helpers of the index statement tests; see IndexStatements.h.
#include "IndexStatements.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace index_statements {

// Flattens the rows and hands them to the overload below. The first row sets the column count, and
// no rows give a 0 x 0 matrix.
Matrix M(const std::vector<std::vector<double>>& rows) {
    const std::size_t r = rows.size(), c = rows.empty() ? 0 : rows[0].size();
    std::vector<double> rowMajor;
    for (const std::vector<double>& row : rows) rowMajor.insert(rowMajor.end(), row.begin(), row.end());
    return M(static_cast<unsigned>(r), static_cast<unsigned>(c), rowMajor);
}

Matrix M(unsigned m, unsigned n, const std::vector<double>& rowMajor) {
    Matrix a{{m, n}, std::vector<double>(static_cast<std::size_t>(m) * n)};
    // Turns reading order into column-major storage: M(2, 2, {1, 2, 3, 4}) stores 1, 3, 2, 4. at()
    // throws if fewer than m * n values were given.
    for (unsigned r = 0; r < m; ++r)
        for (unsigned c = 0; c < n; ++c) a.values[r + static_cast<std::size_t>(m) * c] = rowMajor.at(r * n + c);
    return a;
}

// The matrix is already column-major, so elements are converted in place order; anything other
// than 0, NaN included, becomes true.
Array Logical(const Matrix& m) {
    std::vector<bool> v;
    for (double x : m.values) v.push_back(x != 0);
    return zoraru::MakeLogical(v, m.dims);
}

// With no dimensions the product is 1, not 0; Values tests for that case itself before calling
// this.
std::size_t Count(const mxArray* a) {
    std::size_t n = 1;
    for (unsigned d : zoraru::Dims(a)) n *= d;
    return n;
}

namespace {
// The caller sizes v first and chooses T to match the stored class, because p carries no type or
// length.
template <class T>
void Copy(const void* p, std::vector<double>& v) {
    const T* q = static_cast<const T*>(p);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<double>(q[i]);
}
}  // namespace

// Converts to double so that one comparison serves all classes. 64-bit integers beyond 2^53 may be
// rounded on the way.
std::vector<double> Values(const mxArray* a) {
    std::vector<double> v(zoraru::Dims(a).empty() ? 0 : Count(a));
    const void* p = _mx2qv_GetPr(a);
    switch (_mx2qv_GetClassID(a)) {
        case zoraru::kDoubleClass: Copy<double>(p, v); break;
        case zoraru::kSingleClass: Copy<float>(p, v); break;
        case zoraru::kInt8Class: Copy<std::int8_t>(p, v); break;
        // Logical and char elements are read as single bytes, like uint8.
        case zoraru::kLogicalClass:
        case zoraru::kCharClass:
        case zoraru::kUint8Class: Copy<std::uint8_t>(p, v); break;
        case zoraru::kInt16Class: Copy<std::int16_t>(p, v); break;
        case zoraru::kUint16Class: Copy<std::uint16_t>(p, v); break;
        case zoraru::kInt32Class: Copy<std::int32_t>(p, v); break;
        case zoraru::kUint32Class: Copy<std::uint32_t>(p, v); break;
        case zoraru::kInt64Class: Copy<std::int64_t>(p, v); break;
        case zoraru::kUint64Class: Copy<std::uint64_t>(p, v); break;
        // Reports the class and returns no values, so a caller that expects some then fails on the
        // size as well.
        default: ADD_FAILURE() << "class " << _mx2qv_GetClassID(a) << " is not dense numeric"; return {};
    }
    return v;
}

// The pointers are borrowed: `in` must outlive their use.
std::vector<const mxArray*> Pointers(const Inputs& in) {
    std::vector<const mxArray*> p;
    for (const Array& a : in) p.push_back(a.get());
    return p;
}

// Throws on failure, unlike Outputs, because a missing input leaves nothing to test.
Array Made(const std::string& name, const Inputs& in) {
    zoraru::Result r = zoraru::Call(name, 1, Pointers(in));
    if (!r.ok()) throw zoraru::Error(name + ": " + r.error);
    return std::move(r.outputs[0]);
}

std::vector<Array> Outputs(const std::string& name, int nlhs, const std::vector<const mxArray*>& in) {
    zoraru::Result r = zoraru::Call(name, nlhs, in);
    EXPECT_TRUE(r.ok()) << name << ": " << r.error;
    if (!r.ok()) r.outputs.clear();
    // Pads with empty arrays, also after a failure, so a test can index the outputs it asked for
    // without running past the end. At least one slot exists even when nlhs is 0.
    r.outputs.resize(static_cast<std::size_t>(std::max(nlhs, 1)));
    return std::move(r.outputs);
}

// Expects status 1 and the exact message that Msg makes from text, not merely some failure.
void Refused(const std::string& name, int nlhs, const std::vector<const mxArray*>& in, const std::string& text) {
    zoraru::Result r = zoraru::Call(name, nlhs, in);
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.error, Msg(text)) << name;
}

void CheckArray(const mxArray* a, const Expect& e) {
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(_mx2qv_GetClassID(a), e.cls);
    // Fatal, since comparing elements is pointless with the wrong shape; it leaves only this
    // function.
    ASSERT_EQ(zoraru::Dims(a), e.dims);
    // An expectation without values checks just the class and dimensions.
    if (e.values.empty()) return;
    std::vector<double> got = Values(a);
    // With at set, only that element is compared, so e.values must hold exactly one number. An
    // index past the end throws.
    if (e.at >= 0) got = {got.at(static_cast<std::size_t>(e.at))};
    ASSERT_EQ(got.size(), e.values.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        const double want = e.values[k];
        const long element = e.at >= 0 ? e.at : static_cast<long>(k);
        // NaN equals nothing, itself included, so it needs its own test. In the other branch, the
        // equality comes first because the difference of two equal infinities is NaN and would
        // fail the tolerance.
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(got[k])) << "element " << element << " (column-major): " << got[k];
        else
            EXPECT_TRUE(got[k] == want || std::fabs(got[k] - want) <= e.tol)
                << "element " << element << " (column-major): " << got[k] << ", expected " << want;
    }
}

Statement::Statement(std::string says, std::string name, std::function<Inputs()> inputs, std::vector<Expect> expect)
    : Statement(std::move(says), std::move(name), std::move(inputs), 1, std::move(expect)) {
    // Asks for just enough outputs to reach the highest one expected: expectations on outputs 0
    // and 2 give nlhs 3. The this-> is needed because the parameter of the same name has been
    // moved from.
    for (const Expect& e : this->expect) nlhs = std::max(nlhs, e.output + 1);
}

Statement::Statement(std::string says, std::string name, std::function<Inputs()> inputs, int nlhs,
                     std::vector<Expect> expect, std::string error, std::function<void(const std::vector<Array>&)> more)
    : says(std::move(says)), name(std::move(name)), inputs(std::move(inputs)), nlhs(nlhs), expect(std::move(expect)),
      error(std::move(error)), more(std::move(more)) {}

void RunStatements(const std::vector<Statement>& table) {
    for (const Statement& s : table) {
        SCOPED_TRACE(s.name + ": " + s.says);
        const long live = zoraru::LiveArrays();
        // The lambda confines early returns and fatal checks to one statement. On leaving it,
        // inputs and results are destroyed, so the live count below is fair and the next statement
        // still runs.
        [&] {
            const Inputs owned = s.inputs();
            const zoraru::Result r = zoraru::Call(s.name, s.nlhs, Pointers(owned));
            // A statement with an error expects a refusal and compares the text as it stands,
            // without Msg; its expectations and extra check are skipped.
            if (!s.error.empty()) {
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(r.error, s.error);
                return;
            }
            EXPECT_TRUE(r.ok()) << r.error;
            if (!r.ok()) return;
            for (const Expect& e : s.expect) {
                SCOPED_TRACE("output " + std::to_string(e.output + 1));
                ASSERT_LT(e.output, static_cast<int>(r.outputs.size()));
                CheckArray(r.outputs[static_cast<std::size_t>(e.output)].get(), e);
            }
            // The optional extra check sees all outputs, and runs even if an element comparison
            // above failed.
            if (s.more) s.more(r.outputs);
        }();
        EXPECT_EQ(zoraru::LiveArrays(), live) << "host arrays left behind";
    }
}

TempFolder::TempFolder() {
    char pattern[] = "/tmp/krt_index_statements_XXXXXX";
    // If this throws, the destructor does not run, so it has no half-made folder to remove.
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // Removal errors are dropped, so cleaning up cannot throw while a failed test is unwinding.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace index_statements
