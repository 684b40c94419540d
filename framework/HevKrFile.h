// The framework's small file class: a C stream that writes text and reads it
// back line by line, plus an in-memory twin and the list-to-text helpers of
// the developer dumps.
//
// Text files are written with LF and read accepting LF or CR LF; a CR LF pair
// counts as one line end everywhere, also in the line-length rule of ReadLine.
// A file that cannot be opened is not an error: the object exists with no
// stream, writes return false and reads return 0.
//
// Write errors are never lost: a write that fails (a full device, an I/O
// error) makes that call answer false, and the error stays pending until the
// file is reopened: the later writes, Flush and Close answer false as well
// (the file lacks what the failed write held). Output that the stream
// buffers is written at the latest by Flush or Close, which then report its
// failure.
//
// A file owns its stream (and a read buffer the text it reads): neither can
// be copied, so no two objects ever close the same stream or read through a
// pointer into another object's text.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class HevKrFile : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrFile, HevKrBaseUnknown)
public:
    // Opens at once. Modes by (forReading, binary, modeFlag):
    //   reading:                  "rb" when binary, else "r"
    //   writing, text:            "a" (append) when modeFlag, else "w" (truncate)
    //   writing, binary:          "wb" (truncate) when modeFlag, else "ab" (append)
    // In binary mode the third flag selects truncation, in text mode appending.
    HevKrFile(const HevKrString& path, bool forReading, bool binary, bool modeFlag);
    HevKrFile(const char* path, bool forReading, bool binary, bool modeFlag);
    HevKrFile(const HevKrFile&) = delete;
    HevKrFile& operator=(const HevKrFile&) = delete;
    ~HevKrFile() override;

    // Writes the string's text (up to its first zero), no line end. False,
    // writing nothing, when the file is not open or is for reading; false
    // also when the stream reports a write error.
    virtual bool Write(const HevKrString& text);
    // Writes the text (up to its first zero) and a line feed.
    virtual bool WriteLine(std::string_view text);
    bool WriteLine(const char* text) { return WriteLine(std::string_view(text != nullptr ? text : "")); }
    // WriteLine of the string's text.
    bool WriteLine(const HevKrString& text) {
        return WriteLine(std::string_view(text.GetData() != nullptr ? text.GetData() : "",
                                          static_cast<std::size_t>(text.GetLength())));
    }
    // Reads the next line into `line`, without its line end, in pieces of at
    // most 119 characters (a longer line comes back over several calls).
    // Returns the length read; 0 when the file is not open, not for reading,
    // or nothing is left.
    virtual int ReadLine(HevKrString& line);

    // Closes the stream; the object stays usable and Reopen opens it again.
    // For a written file: false when closing failed (buffered output could
    // not be written) or a write error is pending since the stream was
    // opened; true otherwise, also when the file was not open.
    bool Close();
    // When not open: opens the path again, "rb" for reading, "w" (truncating)
    // for writing. A fresh stream has no pending write error.
    void Reopen();
    bool IsOpen() const { return m_stream != nullptr; }
    // True when not open or nothing is left to read.
    bool IsAtEnd() const;
    // Writes out buffered output. False when that fails or a write error is
    // pending; true otherwise, also when the file is not open.
    bool Flush();
    // A write, flush or close failed since the stream was last opened.
    bool HasWriteError() const { return m_writeError; }

    // Little-endian binary readers. Each returns 1 when the value was read and
    // 0 (leaving the value unchanged) when the file is not open, not for
    // reading, or ends before all bytes of the value.
    int ReadByte(std::uint8_t& value);
    int ReadUInt16(int& value);
    int ReadInt32(int& value);
    int ReadFloat(float& value);

    const HevKrString& GetPath() const { return m_path; }
    bool IsForReading() const { return m_forReading; }

protected:
    // For the in-memory buffer: no path, no stream.
    HevKrFile();

private:
    bool ReadBytes(unsigned char* bytes, int count);

    // Records a failed write (also one the stream reports later) and answers
    // whether the stream is still free of errors.
    bool CheckWrite(bool written);

    HevKrString m_path;
    std::FILE* m_stream = nullptr;
    bool m_forReading = false;
    bool m_writeError = false;
};

// The same line interface over a text held in memory.
class HevKrFileReadBuffer : public HevKrFile {
    HEVKR_DECLARE_CLASS(HevKrFileReadBuffer, HevKrFile)
public:
    // Reads the caller's text in place; the buffer neither copies nor owns it.
    HevKrFileReadBuffer(const char* data, std::uint64_t size);
    // Takes the string over as its content.
    explicit HevKrFileReadBuffer(std::string content);
    HevKrFileReadBuffer(const HevKrFileReadBuffer&) = delete;
    HevKrFileReadBuffer& operator=(const HevKrFileReadBuffer&) = delete;

    using HevKrFile::WriteLine;

    // Appends the characters (zeros included) to the content, which then
    // becomes the text read; returns true.
    bool Write(const HevKrString& text) override;
    // Appends a line feed and then the text (up to its first zero) to the
    // content, which then becomes the text read; returns true.
    bool WriteLine(std::string_view text) override;
    // From the read position: when a line feed follows, the line before it
    // (result its length, the position moves past the line feed); otherwise
    // the whole rest with result -1 and the position kept, so every further
    // call gives the same rest and -1 again.
    int ReadLine(HevKrString& line) override;

    const std::string& GetContent() const { return m_content; }

private:
    void UseContent();

    std::string m_content;
    const char* m_data = nullptr;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
};

// One line of text from a list of numbers: each value formatted with "%f"
// and followed by the separator (also the last); "-" for an empty list.
HevKrString ListToString(const std::vector<std::int8_t>& values);
HevKrString ListToString(const std::vector<std::int8_t>& values, const HevKrString& separator);
HevKrString ListToString(const std::vector<int>& values);
HevKrString ListToString(const std::vector<int>& values, const HevKrString& separator);
HevKrString ListToString(const std::vector<float>& values);
HevKrString ListToString(const std::vector<float>& values, const HevKrString& separator);
HevKrString ListToString(const std::vector<double>& values);
HevKrString ListToString(const std::vector<double>& values, const HevKrString& separator);
