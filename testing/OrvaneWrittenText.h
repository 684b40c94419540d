// What a writer puts into a file, as the file holds it: the in-memory file
// puts a line feed before every line it is given, a file has it after each
// line. Header only, so that programs outside the test library (the fuzz
// targets) use it too.
#pragma once

#include "framework/HevKrFile.h"

#include <string>

namespace OrvaneTesting {

template <class Writer>
std::string TextOf(const Writer& write) {
    HevKrRefPtr<HevKrFileReadBuffer> out = HevKrMakeRef<HevKrFileReadBuffer>(std::string());
    write(static_cast<HevKrFile&>(*out));
    const std::string& content = out->GetContent();
    return content.empty() ? content : content.substr(1) + "\n";
}

}  // namespace OrvaneTesting
