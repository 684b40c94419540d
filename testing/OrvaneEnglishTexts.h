// The shipped English message texts for the life of one object: a test that
// checks a formatted message sets them up with it and gets the folder that
// was in use back at its end (header only; the test links the model).
#pragma once

#include <filesystem>

#include "model/document/HevKrMessageFile.h"
#include "testing/OrvaneMessageLines.h"

namespace orvane_test {

struct EnglishTexts {
    std::filesystem::path before = GetNlsFolder();
    EnglishTexts() { SetNlsFolder(NlsFolder() / "english"); }
    ~EnglishTexts() { SetNlsFolder(before); }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;
};

}  // namespace orvane_test
