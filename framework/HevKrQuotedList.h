// Text helpers of the parameter settings files: a list of narrow strings is
// stored on one line as "a";"b" (backslash and double quote escaped with a
// backslash), and names are turned into file names by text replacement.
// All functions work on bytes and keep no state.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Position of the first occurrence of pattern at or after start, or -1. An
// empty pattern is found at start when start is not beyond the end of text.
std::ptrdiff_t FindText(const std::string& text, const std::string& pattern, std::ptrdiff_t start);

// Every occurrence of pattern, searched left to right without overlap, is
// replaced. An empty pattern has no occurrences: the text comes back as it is.
std::string ReplaceAll(const std::string& text, const std::string& pattern,
                       const std::string& replacement);

// The first occurrence of pattern replaced; a copy of text when it does not
// occur (or the pattern is empty).
std::string ReplaceFirst(const std::string& text, const std::string& pattern,
                         const std::string& replacement);

// Joins the strings, each escaped and in double quotes, separated by ';'.
// An empty list gives the empty text.
std::string JoinQuoted(const std::vector<std::string>& items);

// Splits a text written by JoinQuoted back into its strings. Text outside
// pairs of unescaped quotes is ignored, and a quote that opens an item but
// is never closed is dropped with what follows it.
std::vector<std::string> SplitQuoted(const std::string& text);
