// Reads the colours, factors and thumbnail of a material definition file
// (".rmtl") by scanning its lines, without the host's material loader.
//
// The file is bounded: one larger than kMaxFileBytes is not read (the
// reader stays invalid), so that neither it nor its thumbnail can take the
// memory of the process. A colour component outside 0 to 1 is limited to
// that range, and a colour with a component that is no finite number is not
// taken; each such line and a file refused leave a message (GetMessages).
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrColor.h"
#include "framework/HevKrString.h"

class HevKrMaterialFileReader {
public:
    // Opens and reads the whole file; a file that cannot be opened leaves an
    // invalid reader with the defaults (white colours, factors 0).
    explicit HevKrMaterialFileReader(const HevKrString& path);
    explicit HevKrMaterialFileReader(const char* path);
    ~HevKrMaterialFileReader();
    HevKrMaterialFileReader(const HevKrMaterialFileReader&) = delete;
    HevKrMaterialFileReader& operator=(const HevKrMaterialFileReader&) = delete;

    // True when more than one line of the file was understood.
    bool IsValid() const { return m_valid; }
    HevKrColor& GetDiffuse() { return m_diffuse; }
    HevKrColor& GetAmbient() { return m_ambient; }
    HevKrColor& GetEmission() { return m_emission; }
    HevKrColor& GetSpecular() { return m_specular; }
    void GetFactors(double& transparency, double& reflectivity, double& shine) const;
    // The stem of the file name.
    const HevKrWString& GetName() const { return m_name; }
    // The decoded thumbnail bytes (binary; the length counts them). Read it,
    // do not append to it: growing a narrow string stops at a zero byte.
    const HevKrString& GetThumbnail() const { return m_thumbnail; }
    // What the reader refused or changed, one line each in the order met
    // (e.g. "line 3: diffuse 1.5,0,0 is outside 0 to 1; limited to it"), at
    // most kMaxMessages and a last line counting the others.
    const std::vector<std::string>& GetMessages() const { return m_messages; }

    // The largest file read: a material definition with its thumbnail is a
    // few hundred kilobytes.
    static constexpr std::uint64_t kMaxFileBytes = 16u << 20;
    static constexpr std::size_t kMaxMessages = 20;

    // The text after the first '>' (from the start when there is none) up to
    // the next '<'; empty when no '<' follows.
    static std::string ExtractTagValue(const std::string& line);
    // Three numbers read with "%lf,%lf,%lf"; true when all three were read.
    static bool ParseRgb(const std::string& value, double& red, double& green, double& blue);
    // One number read with "%lf"; true when it was read.
    static bool ParseNumber(const std::string& value, double& number);
    // factor * 255, truncated toward zero.
    static int FactorToByte(double factor);

private:
    void Read(const std::string& path);
    // Applies one line; true when the line counts as understood.
    bool ApplyLine(const std::string& line);
    // Sets a colour from three factors read on the line; false when a
    // factor is no finite number (the colour stays).
    bool SetColor(HevKrColor& color, const char* which, double red, double green, double blue);
    void Say(const std::string& message);

    std::unique_ptr<std::ifstream> m_file;
    bool m_valid;
    HevKrWString m_name;
    HevKrColor m_diffuse;
    HevKrColor m_ambient;
    HevKrColor m_emission;
    HevKrColor m_specular;
    double m_transparency;
    double m_reflectivity;
    double m_shine;
    HevKrString m_thumbnail;
    std::vector<std::string> m_messages;
    std::size_t m_unsaid = 0;   // messages beyond kMaxMessages
    std::uint64_t m_line = 0;  // the line being read, from 1
};
