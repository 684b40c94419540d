// Numbers to and from text independent of the process locale.
//
// Every number that goes into or comes out of a text (dumps, exchange files,
// settings, messages, the trace file) passes through these functions. They
// take ordinary printf/scanf formats and arguments and run them under the "C"
// locale for the calling thread only, whatever locale the process has set
// (Qt sets it from the environment, which would otherwise write "1,5").
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

#if defined(__GNUC__)
#define HEVKR_PRINTF_FORMAT(fmtIndex, argIndex) __attribute__((format(printf, fmtIndex, argIndex)))
#define HEVKR_SCANF_FORMAT(fmtIndex, argIndex) __attribute__((format(scanf, fmtIndex, argIndex)))
#else
#define HEVKR_PRINTF_FORMAT(fmtIndex, argIndex)
#define HEVKR_SCANF_FORMAT(fmtIndex, argIndex)
#endif

// printf into a new string: HevKrFormatC("%14.12lg", x).
std::string HevKrFormatC(const char* format, ...) HEVKR_PRINTF_FORMAT(1, 2);
std::string HevKrVFormatC(const char* format, std::va_list args);

// snprintf: writes at most size bytes (terminator included) and returns the
// number of characters the whole text needs, or a negative value on error.
int HevKrSnprintfC(char* buffer, std::size_t size, const char* format, ...) HEVKR_PRINTF_FORMAT(3, 4);
int HevKrVSnprintfC(char* buffer, std::size_t size, const char* format, std::va_list args);

// fprintf to an open stream; returns fprintf's result.
int HevKrFprintfC(std::FILE* stream, const char* format, ...) HEVKR_PRINTF_FORMAT(2, 3);
int HevKrVFprintfC(std::FILE* stream, const char* format, std::va_list args);

// sscanf: returns the number of fields assigned, or EOF when the text ends
// before the first conversion (as sscanf does). A null text gives EOF.
int HevKrScanC(const char* text, const char* format, ...) HEVKR_SCANF_FORMAT(2, 3);
int HevKrVScanC(const char* text, const char* format, std::va_list args);

// strtod: the value of the longest "C"-locale number at the start of text;
// *end (when not null) receives the first character not used.
double HevKrStrtodC(const char* text, char** end);
