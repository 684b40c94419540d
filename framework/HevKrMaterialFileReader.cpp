/*
 * Loads a material definition by plain text search, one line at a time. The constructor runs the
 * whole load: Read checks the path, takes the bytes up to a bound, splits them into lines and
 * hands each to ApplyLine, which looks for a key and stores the value between the tags. SetColor
 * guards the colours, and Say collects what was refused or changed. Where the load stops early,
 * the members keep their defaults.
 */
#include "framework/HevKrMaterialFileReader.h"
#include "framework/HevKrUserFile.h"

#include <cstdint>
#include <climits>
#include <cmath>
#include <filesystem>

#include "framework/HevKrBase64.h"
#include "framework/HevKrNumberText.h"

namespace {

bool Contains(const std::string& line, const char* key) {
    return line.find(key) != std::string::npos;
}

double LimitedFactor(double factor) {
    return factor < 0.0 ? 0.0 : (factor > 1.0 ? 1.0 : factor);
}

// The bytes of the file, at most limit + 1 of them (one more tells a file
// beyond the limit, whatever its size says: a device or a growing file).
std::string ReadAtMost(std::ifstream& file, std::uint64_t limit) {
    std::string bytes;
    char block[1 << 16];
    while (bytes.size() <= limit && file.read(block, sizeof block).gcount() > 0) {
        // The last block is cut so that at most limit + 1 bytes are held. With a limit of
        // 16777216, 256 full blocks just reach it, the loop runs once more, room is 1, and one
        // extra byte ends it.
        const std::uint64_t room = limit + 1 - bytes.size();
        const std::uint64_t got = static_cast<std::uint64_t>(file.gcount());
        bytes.append(block, static_cast<std::size_t>(got < room ? got : room));
        // A short read sets the fail state but still delivers its bytes, so this test comes after
        // the append.
        if (!file) break;
    }
    return bytes;
}

std::string FactorsText(double red, double green, double blue) {
    return HevKrFormatC("%g,%g,%g", red, green, blue);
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
    // Read can return early, so it runs in the body, when the members already hold their defaults.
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

void HevKrMaterialFileReader::Say(const std::string& message) {
    if (m_messages.size() < kMaxMessages) {
        m_messages.push_back(message);
        return;
    }
    // The last line counts what was not said.
    ++m_unsaid;
    const std::string rest = "and " + std::to_string(m_unsaid) + " more";
    // The first message past the limit adds a 21st line, "and 1 more"; later ones rewrite that
    // line, so the list stops growing there.
    if (m_unsaid == 1) {
        m_messages.push_back(rest);
    } else {
        m_messages.back() = rest;
    }
}

bool HevKrMaterialFileReader::SetColor(HevKrColor& color, const char* which, double red, double green, double blue) {
    const std::string where = "line " + std::to_string(m_line) + ": " + which + " ";
    // The %lf scan also accepts "nan" and "inf". This test has to precede the limiting, which
    // would turn infinity into a plausible 1 and pass NaN through unchanged.
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue)) {
        Say(where + FactorsText(red, green, blue) + " is not a colour; not taken");
        return false;
    }
    const double r = LimitedFactor(red);
    const double g = LimitedFactor(green);
    const double b = LimitedFactor(blue);
    if (r != red || g != green || b != blue) {
        Say(where + FactorsText(red, green, blue) + " is outside 0 to 1; limited to it");
    }
    color = HevKrColor(FactorToByte(r), FactorToByte(g), FactorToByte(b));
    return true;
}

void HevKrMaterialFileReader::GetFactors(double& transparency, double& reflectivity, double& shine) const {
    transparency = m_transparency;
    reflectivity = m_reflectivity;
    shine = m_shine;
}

// For "<diffuse>1,0,0</diffuse>" the first '>' is at 8, so the value starts at 9; the next '<' is
// at 14, which gives the five characters "1,0,0". A value that continues on the next line gives an
// empty string, which ParseRgb and ParseNumber reject.
std::string HevKrMaterialFileReader::ExtractTagValue(const std::string& line) {
    const std::size_t open = line.find('>');
    const std::size_t start = open == std::string::npos ? 0 : open + 1;
    const std::size_t close = line.find('<', start);
    if (close == std::string::npos) {
        return std::string();
    }
    return line.substr(start, close - start);
}

// Reads into locals first, so a text with only two numbers leaves the caller's values untouched.
// Text after the third number is ignored.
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

// ApplyLine passes a member directly, so number may change only on success.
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
    // The fraction is dropped, not rounded: 0.5 gives 127.5 and so 127.
    return static_cast<int>(scaled);
}

void HevKrMaterialFileReader::Read(const std::string& path) {
    // A pipe, a device or a folder in the file's place is refused before it
    // is opened: opening a pipe would wait for its writer.
    std::string why;
    HevKrUserFileCode code = HevKrUserFileCode::Read;
    // Only a folder or a file that is not regular ends the load here. After any other refusal the
    // open below decides.
    if (!HevKrCheckUserFile(path, UINT64_MAX, "material file", why, &code) &&
        (code == HevKrUserFileCode::Folder || code == HevKrUserFileCode::NotRegular)) {
        Say(why + "; not read");
        return;
    }
    auto file = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
    if (!file->is_open()) {
        return;
    }
    m_file = std::move(file);
    // The stem of a UTF-8 path, as UTF-16.
    const std::string stem = std::filesystem::path(path).stem().string();
    const std::u16string wideStem = Utf8ToStdWString(HevKrString(stem.c_str(), static_cast<int>(stem.size())));
    m_name = HevKrWString(wideStem.c_str(), static_cast<int>(wideStem.size()));

    const std::string text = ReadAtMost(*m_file, kMaxFileBytes);
    if (text.size() > kMaxFileBytes) {
        Say("the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB; not read");
        return;
    }
    // Lines are scanned as bytes: the keys and numbers are ASCII, and the
    // thumbnail is decoded from the low byte of each character anyway.
    std::uint64_t count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        // For a last line without a newline, start becomes size + 1 and the loop ends; a closing
        // newline yields no extra empty line.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        ++m_line;
        if (ApplyLine(line)) {
            ++count;
        }
    }
    // One recognised line is not enough, but two lines with the same key count as two.
    m_valid = count > 1;
}

// Keys are matched anywhere in the line, case-sensitively, and the first match in the order below
// wins. When a key recurs on a later line, the value taken there replaces the earlier one.
bool HevKrMaterialFileReader::ApplyLine(const std::string& line) {
    const std::string value = ExtractTagValue(line);
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;

    // This form sets the diffuse colour. Without three numbers, the line is still tried against
    // the keys below.
    if (Contains(line, "color type=") && ParseRgb(value, red, green, blue)) {
        SetColor(m_diffuse, "colour", red, green, blue);
        return true;
    }

    HevKrColor* color = nullptr;
    const char* which = nullptr;
    if (Contains(line, "diffuse")) {
        color = &m_diffuse;
        which = "diffuse";
    } else if (Contains(line, "ambient")) {
        color = &m_ambient;
        which = "ambient";
    } else if (Contains(line, "emission")) {
        color = &m_emission;
        which = "emission";
    } else if (Contains(line, "specular")) {
        color = &m_specular;
        which = "specular";
    }
    if (color != nullptr) {
        if (!ParseRgb(value, red, green, blue)) {
            return false;
        }
        // A colour that reads as three numbers counts, taken or not.
        SetColor(*color, which, red, green, blue);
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
        // The result is not used: a factor line counts as understood even when no number is read,
        // and the factor then keeps its value.
        ParseNumber(value, *factor);
        return true;
    }

    if (Contains(line, "thumbnail")) {
        // The file's bound keeps the bytes far below what a string's int
        // length holds; the size is checked all the same before it narrows.
        const std::string bytes = HevKrBase64Decode(value.data(), value.size());
        if (static_cast<std::uint64_t>(bytes.size()) > static_cast<std::uint64_t>(INT_MAX)) {
            Say("line " + std::to_string(m_line) + ": the thumbnail is too large; not taken");
            return true;
        }
        m_thumbnail.Assign(bytes.data(), static_cast<int>(bytes.size()));
        return true;
    }
    return false;
}
