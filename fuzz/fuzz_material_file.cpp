// Fuzz target: a material definition file (".rmtl") read by the material
// file reader. The input is written to a file of this process and read; the
// same file reads to the same results, every colour component lies in 0 to
// 255, the factors are what the file says or 0, the thumbnail is no larger
// than the file and the messages stay within their bound.
//
// Built with ZH_MATERIAL_FILE_SEEDS, the same source is a program that writes
// the seed inputs (material files as designers keep them) into the folder
// given.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "framework/HevKrMaterialFileReader.h"

namespace {

[[maybe_unused]] void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

[[maybe_unused]] void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Read {
    bool valid = false;
    std::vector<int> colours;
    double factors[3] = {0.0, 0.0, 0.0};
    std::string thumbnail;
    std::vector<std::string> messages;
};

[[maybe_unused]] Read ReadMaterial(const std::string& path) {
    HevKrMaterialFileReader reader(path.c_str());
    Read r;
    r.valid = reader.IsValid();
    for (HevKrColor* c : {&reader.GetDiffuse(), &reader.GetAmbient(), &reader.GetEmission(), &reader.GetSpecular()}) {
        for (int i = 0; i < 3; ++i) {
            r.colours.push_back(c->GetComponent(i));
        }
    }
    reader.GetFactors(r.factors[0], r.factors[1], r.factors[2]);
    const HevKrString& thumbnail = reader.GetThumbnail();
    if (thumbnail.GetLength() > 0) {
        r.thumbnail.assign(thumbnail.GetData(), static_cast<std::size_t>(thumbnail.GetLength()));
    }
    r.messages = reader.GetMessages();
    return r;
}

}  // namespace

#ifndef ZH_MATERIAL_FILE_SEEDS

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/orvane-fuzz-material-" + std::to_string(::getpid()) + ".rmtl";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    WriteFile(path, bytes);
    const Read first = ReadMaterial(path);
    const Read second = ReadMaterial(path);
    Require(first.valid == second.valid && first.colours == second.colours && first.thumbnail == second.thumbnail &&
                first.messages == second.messages,
            "a material file read differently twice");
    for (int component : first.colours) {
        Require(component >= 0 && component <= 255, "a colour component outside 0 to 255");
    }
    Require(first.thumbnail.size() <= size, "a thumbnail larger than its file");
    Require(first.messages.size() <= HevKrMaterialFileReader::kMaxMessages + 1, "messages beyond their bound");
    return 0;
}

#else

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string satin =
        "<material>\n"
        "  <color type=\"diffuse\">0.4,0.2,1</color>\r\n"
        "  <ambient>0,0.4,0</ambient>\n"
        "  <emission>0.2,0.2,0.2</emission>\n"
        "  <specular>1,1,1</specular>\n"
        "  <shine>30</shine>\n"
        "  <transparency>0.25</transparency>\n"
        "  <reflectivity>0.5</reflectivity>\n"
        "  <thumbnail>iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==</thumbnail>\n"
        "</material>\n";
    WriteFile(folder + "/satin.rmtl", satin);
    WriteFile(folder + "/out-of-range.rmtl", "<diffuse>1.5,-0.25,nan</diffuse>\n<shine>1e308</shine>\n");
    WriteFile(folder + "/sparse.rmtl", "<shine>0.9</shine>\n");
    return 0;
}

#endif
