// Colour names to RGB triples; trimming, splitting and replacing in texts.
#include "Common/String2Color.h"

#include "CheckInput/CheckInput.h"
#include "Exception.h"

namespace {

}  // namespace

void String2Color(std::string name, CSafeVector<double>& colour) {
    Require(colour.GetSize() == 3, "Color vector must be of length 3");
    // Tested before the lookup because "black" is a prefix of no entry below, where the same
    // colour is listed as "k".
    if (name == "black") {
        colour[0] = colour[1] = colour[2] = 0.0;
        return;
    }
    static const char* names[] = {"yellow", "magenta", "cyan", "red", "green", "blue", "white", "k"};
    static const int values[] = {0, 1, 2, 3, 4, 5, 6, 7};
    // Row v belongs to names[v]: the values are the row numbers, so the three tables and the count
    // 8 passed below must change together.
    static const double rgb[8][3] = {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 0, 0},
                                     {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, 0}};
    const int v = GetEnumValueByPrefix(name.c_str(), names, values, 8);
    for (int i = 0; i < 3; ++i) colour[i] = rgb[v][i];
}

void TrimSpaces(std::string& text) {
    const std::size_t last = text.find_last_not_of(' ');
    if (last == std::string::npos) {
        text.clear();
        return;
    }
    // The tail goes first, which leaves the leading positions as they were. A character other than
    // a space is known to exist here, so the second search cannot come back empty.
    text.erase(last + 1);
    text.erase(0, text.find_first_not_of(' '));
}

int SplitString(const std::string& text, std::string delimiter, std::vector<std::string>& pieces, bool keepEmpty) {
    if (text.empty() || delimiter.empty()) return 0;
    const std::size_t length = delimiter.size();
    std::vector<std::size_t> found;
    // Stepping over the whole delimiter keeps matches from overlapping: "aaa" split at "aa" has
    // one match, at 0, and leaves "a".
    for (std::size_t q = text.find(delimiter); q != std::string::npos; q = text.find(delimiter, q + length))
        found.push_back(q);
    if (found.empty()) return 0;
    std::size_t start = 0;
    // One round more than there are matches; the last piece runs to the end of the text. "a,,b"
    // split at "," appends "a" and "b", plus the empty piece between them with keepEmpty, and
    // returns 2 either way.
    for (std::size_t i = 0; i <= found.size(); ++i) {
        const std::size_t end = i < found.size() ? found[i] : text.size();
        if (end > start || keepEmpty) pieces.push_back(text.substr(start, end - start));
        if (i < found.size()) start = found[i] + length;
    }
    return static_cast<int>(found.size());
}

void ReplaceAll(std::string& text, std::string from, std::string to) {
    Require(!from.empty() && to.find(from) == std::string::npos,
           "Text to replace must not be empty nor occur in its replacement");
    // The text before a replaced occurrence held no occurrence, so a new one can only
    // start within from.size() - 1 characters before the replacement: searching from
    // there finds what a search from the start would.
    std::size_t q = text.find(from);
    while (q != std::string::npos) {
        text.replace(q, from.size(), to);
        const std::size_t back = from.size() - 1;
        // With from "ab" and to "b", "aab" becomes "ab" after the match at 1; stepping back one
        // character finds the new match at 0 and leaves "b".
        q = text.find(from, q > back ? q - back : 0);
    }
}
