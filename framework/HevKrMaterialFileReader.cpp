#include "framework/HevKrMaterialFileReader.h"

#include <filesystem>

#include "framework/HevKrBase64.h"
#include "framework/HevKrNumberText.h"

namespace {

bool Contains(const std::string& line, const char* key) {
    return line.find(key) != std::string::npos;
}

HevKrColor ColorFromFactors(double red, double green, double blue) {
    return HevKrColor(HevKrMaterialFileReader::FactorToByte(red), HevKrMaterialFileReader::FactorToByte(green),
                      HevKrMaterialFileReader::FactorToByte(blue));
}

}  // namespace

HevKrMaterialFileReader::HevKrMaterialFileReader(const HevKrString& path)
    : m_valid(false),
      m_diffuse(HevKrColor::White),
      m_ambient(HevKrColor::White),
      m_emission(HevKrColor::White),
      m_specular(HevKrColor::White),
      m_transparency(0.0),
      m_reflectivity(0.0),
      m_shine(0.0) {
    if (path.GetData() != nullptr) {
        Read(std::string(path.GetData()));
    }
}

HevKrMaterialFileReader::HevKrMaterialFileReader(const char* path)
    : HevKrMaterialFileReader(HevKrString(path)) {}

HevKrMaterialFileReader::~HevKrMaterialFileReader() {
    m_file.reset();
    m_name = u"";
    m_thumbnail = "";
    m_valid = false;
}

void HevKrMaterialFileReader::GetFactors(double& transparency, double& reflectivity, double& shine) const {
    transparency = m_transparency;
    reflectivity = m_reflectivity;
    shine = m_shine;
}

std::string HevKrMaterialFileReader::ExtractTagValue(const std::string& line) {
    const std::size_t open = line.find('>');
    const std::size_t start = open == std::string::npos ? 0 : open + 1;
    const std::size_t close = line.find('<', start);
    if (close == std::string::npos) {
        return std::string();
    }
    return line.substr(start, close - start);
}

bool HevKrMaterialFileReader::ParseRgb(const std::string& value, double& red, double& green, double& blue) {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    if (HevKrScanC(value.c_str(), "%lf,%lf,%lf", &r, &g, &b) != 3) {
        return false;
    }
    red = r;
    green = g;
    blue = b;
    return true;
}

bool HevKrMaterialFileReader::ParseNumber(const std::string& value, double& number) {
    double n = 0.0;
    if (HevKrScanC(value.c_str(), "%lf", &n) != 1) {
        return false;
    }
    number = n;
    return true;
}

int HevKrMaterialFileReader::FactorToByte(double factor) {
    const double scaled = factor * 255.0;
    // Values an int cannot hold (and NaN) would make the conversion undefined.
    if (!(scaled > -2147483648.0 && scaled < 2147483648.0)) {
        return 0;
    }
    return static_cast<int>(scaled);
}

void HevKrMaterialFileReader::Read(const std::string& path) {
    auto file = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
    if (!file->is_open()) {
        return;
    }
    m_file = std::move(file);
    // The stem of a UTF-8 path, as UTF-16.
    const std::string stem = std::filesystem::path(path).stem().string();
    const std::u16string wideStem = Utf8ToStdWString(HevKrString(stem.c_str(), static_cast<int>(stem.size())));
    m_name = HevKrWString(wideStem.c_str(), static_cast<int>(wideStem.size()));

    // Lines are scanned as bytes: the keys and numbers are ASCII, and the
    // thumbnail is decoded from the low byte of each character anyway.
    int count = 0;
    std::string line;
    while (std::getline(*m_file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (ApplyLine(line)) {
            ++count;
        }
    }
    m_valid = count > 1;
}

bool HevKrMaterialFileReader::ApplyLine(const std::string& line) {
    const std::string value = ExtractTagValue(line);
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;

    if (Contains(line, "color type=") && ParseRgb(value, red, green, blue)) {
        m_diffuse = ColorFromFactors(red, green, blue);
        return true;
    }

    HevKrColor* color = nullptr;
    if (Contains(line, "diffuse")) {
        color = &m_diffuse;
    } else if (Contains(line, "ambient")) {
        color = &m_ambient;
    } else if (Contains(line, "emission")) {
        color = &m_emission;
    } else if (Contains(line, "specular")) {
        color = &m_specular;
    }
    if (color != nullptr) {
        if (!ParseRgb(value, red, green, blue)) {
            return false;
        }
        *color = ColorFromFactors(red, green, blue);
        return true;
    }

    double* factor = nullptr;
    if (Contains(line, "reflectivity")) {
        factor = &m_reflectivity;
    } else if (Contains(line, "shine")) {
        factor = &m_shine;
    } else if (Contains(line, "transparency")) {
        factor = &m_transparency;
    }
    if (factor != nullptr) {
        ParseNumber(value, *factor);
        return true;
    }

    if (Contains(line, "thumbnail")) {
        const std::string bytes = HevKrBase64Decode(value.data(), value.size());
        m_thumbnail.Assign(bytes.data(), static_cast<int>(bytes.size()));
        return true;
    }
    return false;
}
