// Colour names and small text utilities.
//
// String2Color (name, colour): the RGB triple (each 0 or 1) of a colour name. "black"
// is recognised as a whole word; otherwise the name must be a case-sensitive prefix
// of exactly one of "yellow", "magenta", "cyan", "red", "green", "blue", "white",
// "k" (the message of GetEnumValueByPrefix otherwise; the empty name is ambiguous).
// colour must have three entries ("Color vector must be of length 3"); it is left
// unchanged on failure.
//
// TrimSpaces (text): removes the leading and trailing runs of space characters
// (0x20 only; tabs, line ends and zero bytes stay).
//
// SplitString (text, delimiter, pieces, keepEmpty): finds the non-overlapping
// occurrences of the delimiter from left to right and appends the k + 1 pieces
// between them to pieces (empty ones only with keepEmpty). Returns k; a text without
// the delimiter, an empty text or an empty delimiter returns 0 and appends nothing.
//
// ReplaceAll (text, from, to): replaces the first occurrence of from by to until
// none is left, so occurrences that a replacement creates are replaced too. An empty
// from, or a to that contains from, would never finish and fails with a message.
#ifndef KRT_COMMON_STRING2COLOR_H
#define KRT_COMMON_STRING2COLOR_H

#include <string>
#include <vector>

#include "Vector2.h"

void String2Color(std::string name, CSafeVector<double>& colour);

void TrimSpaces(std::string& text);

int SplitString(const std::string& text, std::string delimiter, std::vector<std::string>& pieces, bool keepEmpty);

void ReplaceAll(std::string& text, std::string from, std::string to);

#endif  // KRT_COMMON_STRING2COLOR_H
