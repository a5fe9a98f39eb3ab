// Keeps docs/entry-points.md true: every entry point it lists has a row in the tables of
// IndexCalls*.cpp, the index shows that row's call and output counts, and the minimal call
// it documents succeeds through the host with the fewest and with the most outputs.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "IndexCalls.h"

namespace {

// Both fields are kept as text, since the test compares them with strings and does not parse them.
struct IndexRow {
    std::string call;     // the call cell without its backticks
    std::string outputs;  // "1" or "1-2"
};

// Takes the text between bars, starting after the leading one: "| a | b |" gives "a" and "b". Text
// after the last bar is dropped, and a bar inside a cell would split it, so calls in the index
// cannot contain one.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 1;
    for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1) {
        std::string cell = line.substr(start, bar - start);
        const std::size_t first = cell.find_first_not_of(' ');
        const std::size_t last = cell.find_last_not_of(' ');
        // A blank cell is kept as an empty string so that later cells keep their positions.
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

std::map<std::string, IndexRow> ReadIndex() {
    std::ifstream in(KRT_INDEX_FILE);
    // A non-fatal check, because the fatal ones need a function returning void. With no file the
    // map stays empty and the size check in the test fails too.
    EXPECT_TRUE(in) << "cannot open " << KRT_INDEX_FILE;
    // Matches only table lines whose first cell is a link to a name ending in Mex; headings,
    // separators and prose are passed over.
    const std::regex rowStart(R"(^\| \[([A-Za-z0-9_]+Mex)\]\()");
    std::map<std::string, IndexRow> rows;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, rowStart)) continue;
        const std::vector<std::string> cells = Cells(line);
        EXPECT_GE(cells.size(), 3u) << line;
        // Skips the short line after reporting it, since cells 1 and 2 are read below.
        if (cells.size() < 3) continue;
        std::string call = cells[1];
        if (call.size() >= 2 && call.front() == '`' && call.back() == '`')
            call = call.substr(1, call.size() - 2);
        // emplace keeps the first row of a repeated name and returns false, which is reported
        // here.
        EXPECT_TRUE(rows.emplace(m[1].str(), IndexRow{call, cells[2]}).second) << m[1] << " listed twice";
    }
    return rows;
}

std::vector<IndexCall> AllCalls() {
    std::vector<IndexCall> all;
    // A new table has to be added to this list, or its entry points count as having no row.
    for (auto part : {IndexCallsA, IndexCallsB, IndexCallsC})
        for (IndexCall& c : part()) all.push_back(std::move(c));
    return all;
}

// Equal counts give "1", different ones such as 1 and 3 give "1-3", the form used in the index.
std::string OutputsCell(const IndexCall& c) {
    return c.minOutputs == c.maxOutputs ? std::to_string(c.minOutputs)
                                        : std::to_string(c.minOutputs) + "-" + std::to_string(c.maxOutputs);
}

// The inputs a call shows without a default: top-level arguments without " = " and not "...".
std::size_t RequiredInputs(const std::string& call) {
    // The first "(" and the last ")" bound the argument list, so nested calls in defaults stay
    // inside it. RasterPolygonMex(x, y, m = ceil(max(y)), n = ceil(max(x))) yields 2.
    const std::size_t open = call.find('(');
    const std::size_t close = call.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close <= open + 1) return 0;
    std::size_t required = 0;
    int depth = 0;
    char quote = 0;
    std::string arg;
    auto finish = [&] {
        const std::size_t first = arg.find_first_not_of(' ');
        const std::string a = first == std::string::npos ? "" : arg.substr(first);
        // A quoted literal without a default counts as an input: DWT2Mex("Fwd", I, wavelet, border
        // = "const") needs 3.
        if (!a.empty() && a != "..." && a.find(" = ") == std::string::npos) ++required;
        arg.clear();
    };
    for (std::size_t i = open + 1; i < close; ++i) {
        const char ch = call[i];
        // Inside quotes, commas and brackets are plain text until the same quote character
        // returns.
        if (quote) {
            if (ch == quote) quote = 0;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == '[' || ch == '(' || ch == '{') {
            ++depth;
        } else if (ch == ']' || ch == ')' || ch == '}') {
            --depth;
        } else if (ch == ',' && depth == 0) {
            // Only a comma outside quotes and brackets ends an argument; it is left out of the
            // text, while other characters are appended below.
            finish();
            continue;
        }
        arg += ch;
    }
    // The last argument has no comma after it.
    finish();
    return required;
}

class IndexCallsTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the library is loaded before an entry
    // point is called.
    static void SetUpTestSuite() { zoraru::Load(KRTI_LIBRARY); }
};

TEST_F(IndexCallsTest, EveryListedEntryPointHasOneRowAndTheIndexShowsIt) {
    const std::map<std::string, IndexRow> index = ReadIndex();
    // Pins the size of the index, so it must change when an entry point is added or removed. It
    // also exposes rows that the pattern in ReadIndex failed to match.
    EXPECT_EQ(index.size(), 125u);
    std::map<std::string, int> seen;
    for (const IndexCall& c : AllCalls()) {
        EXPECT_EQ(++seen[c.name], 1) << c.name << ": two rows in the test tables";
        const auto it = index.find(c.name);
        if (it == index.end()) {
            ADD_FAILURE() << c.name << ": not in the index";
            // Goes on to the next row, as there is no index entry to compare with.
            continue;
        }
        EXPECT_EQ(it->second.call, c.call) << c.name;
        EXPECT_EQ(it->second.outputs, OutputsCell(c)) << c.name;
        // Index and table could agree on a wrongly copied call; this ties the call to the row's
        // own name.
        EXPECT_NE(c.call.find(c.name + "("), std::string::npos) << c.name << ": the call names another entry point";
    }
    // The reverse direction: the loop above finds table rows missing from the index, this one
    // index rows missing from the tables.
    for (const auto& [name, row] : index) EXPECT_EQ(seen.count(name), 1u) << name << ": no row in the test tables";
}

TEST_F(IndexCallsTest, TheMinimalCallsSucceedWithTheFewestAndTheMostOutputs) {
    for (const IndexCall& c : AllCalls()) {
        SCOPED_TRACE(c.call);
        ASSERT_LE(c.minOutputs, c.maxOutputs);
        // When both counts are equal, the same call simply runs twice.
        for (int nlhs : {c.minOutputs, c.maxOutputs}) {
            // The count is taken before the inputs exist and compared after the inner block has
            // destroyed inputs and outputs, so a difference means an array outlived the call.
            const long live = zoraru::LiveArrays();
            {
                std::vector<zoraru::Array> owned = c.inputs();
                EXPECT_EQ(owned.size(), RequiredInputs(c.call)) << "inputs of the minimal call";
                std::vector<const mxArray*> in;
                for (const zoraru::Array& a : owned) in.push_back(a.get());
                zoraru::Result r = zoraru::Call(c.name, nlhs, in);
                EXPECT_TRUE(r.ok()) << "with " << nlhs << " outputs: " << r.error;
                if (r.ok()) {
                    // Each requested output must be present and non-null; with 0 outputs there is
                    // nothing to check beyond success.
                    for (int k = 0; k < nlhs; ++k)
                        EXPECT_TRUE(k < static_cast<int>(r.outputs.size()) && r.outputs[k]) << "output " << k + 1;
                }
            }
            EXPECT_EQ(zoraru::LiveArrays(), live) << "host arrays left behind";
        }
    }
}

}  // namespace
